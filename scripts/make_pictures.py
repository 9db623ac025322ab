#!/usr/bin/env python3
"""Draws the window's bitmaps (24 bits per pixel, uncompressed) into src/main/res/:

  logo.bmp       205 x 50  the product name in white and red letters in a black frame on white
  stop.bmp        16 x 16  a red diagonal cross on white
  stop_grey.bmp   16 x 16  the same cross in greys on light grey (223, 223, 223)
  dots.bmp        13 x 12  three black dots in a row on button-face grey (212, 208, 200)

Run by hand when a picture changes; the build uses the committed files.
"""
import os
import struct
import sys

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (222, 0, 0)

# A small pixel font of our own: 5 columns x 7 rows, "#" set. Only the letters the name needs.
GLYPHS = {
    "Q": [" ### ",
          "#   #",
          "#   #",
          "#   #",
          "# # #",
          "#  # ",
          " ## #"],
    "u": ["     ",
          "     ",
          "#   #",
          "#   #",
          "#   #",
          "#  ##",
          " ## #"],
    "e": ["     ",
          "     ",
          " ### ",
          "#   #",
          "#####",
          "#    ",
          " ####"],
    "l": [" ##  ",
          "  #  ",
          "  #  ",
          "  #  ",
          "  #  ",
          "  #  ",
          " ### "],
    "b": ["#    ",
          "#    ",
          "# ## ",
          "##  #",
          "#   #",
          "#   #",
          "#### "],
    "r": ["     ",
          "     ",
          "# ## ",
          "##  #",
          "#    ",
          "#    ",
          "#    "],
    "o": ["     ",
          "     ",
          " ### ",
          "#   #",
          "#   #",
          "#   #",
          " ### "],
    "k": ["#    ",
          "#    ",
          "#  # ",
          "# #  ",
          "##   ",
          "# #  ",
          "#  # "],
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, left, top, right, bottom, colour):  # right and bottom exclusive
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def bmp(self):
        """The canvas as a bitmap file: bottom-up rows of BGR, each padded to 4 bytes."""
        stride = (self.width * 3 + 3) & ~3
        rows = []
        for row in reversed(self.pixels):
            data = b"".join(bytes((b, g, r)) for (r, g, b) in row)
            rows.append(data + b"\0" * (stride - len(data)))
        image = b"".join(rows)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info))
        return header + info + image


def text(canvas, word, x, y, scale, colour):
    """Draws a word in the pixel font; each font pixel is a scale x scale square."""
    for letter in word:
        for row, line in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(line):
                if bit == "#":
                    canvas.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
        x += 6 * scale
    return x


def logo():
    c = Canvas(205, 50, WHITE)
    # The black frame, its corners cut for a softer outline, with a thin red line inside.
    c.rect(2, 2, 203, 48, BLACK)
    for x, y in ((2, 2), (202, 2), (2, 47), (202, 47)):
        c.put(x, y, WHITE)
    c.rect(5, 5, 200, 6, RED)
    c.rect(5, 44, 200, 45, RED)
    c.rect(5, 5, 6, 45, RED)
    c.rect(199, 5, 200, 45, RED)
    # "Quel" in white, "brook" in red: 9 letters of 6 x 3 pixels, less the last gap, centred.
    scale = 3
    width = 9 * 6 * scale - scale
    x = (205 - width) // 2
    y = (50 - 7 * scale) // 2
    x = text(c, "Quel", x, y, scale, WHITE)
    text(c, "brook", x, y, scale, RED)
    return c


def cross(ink, edge, background):
    c = Canvas(16, 16, background)
    for y in range(16):
        for x in range(16):
            # distance from the nearer of the two diagonals through the centre (7.5, 7.5)
            d = min(abs(x - y), abs(x + y - 15)) / 2 ** 0.5
            inside = 2 <= x <= 13 and 2 <= y <= 13
            if inside and d <= 1.1:
                c.put(x, y, ink)
            elif inside and d <= 1.8:
                c.put(x, y, edge)
    return c


def dots():
    c = Canvas(13, 12, (212, 208, 200))
    for left in (2, 5, 8):
        c.rect(left + 1, 7, left + 3, 9, BLACK)
    return c


def main(folder):
    pictures = {
        "logo.bmp": logo(),
        "stop.bmp": cross(RED, (240, 128, 128), WHITE),
        "stop_grey.bmp": cross((128, 128, 128), (176, 176, 176), (223, 223, 223)),
        "dots.bmp": dots(),
    }
    for name, canvas in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.bmp())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "main", "res"))
