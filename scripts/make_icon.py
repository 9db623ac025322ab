#!/usr/bin/env python3
"""Draws the program icon (32 x 32, 32 bits with alpha): a red disc with a white down arrow.

Run by hand when the emblem changes; the build uses the committed .ico file.
"""
import struct
import sys

SIZE = 32


def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > 15.5:
        return (0, 0, 0, 0)
    alpha = 255 if d < 14.8 else int(255 * (15.5 - d) / 0.7)
    if d > 13.5:  # dark rim
        return (40, 0, 0, alpha)
    # white down arrow: a shaft and a head
    shaft = 13 <= x <= 18 and 6 <= y <= 17
    head = 17 <= y <= 25 and abs(x - 15.5) <= (25 - y) + 0.5
    if shaft or head:
        return (255, 255, 255, alpha)
    shade = int(200 + 40 * (1 - y / SIZE))
    return (shade, 24, 24, alpha)


def main(path):
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            rows.append(struct.pack("BBBB", b, g, r, a))
    xor = b"".join(rows)
    and_mask = b"\0" * (SIZE * 4)  # 32 bits a row, all opaque: alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/main/res/quelbrook.ico")
