// The pictures in the program's resources: formats, sizes and what they show.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <set>

#include "main/res/resource_ids.h"

namespace {

// A 24-bit BI_RGB bitmap resource, read straight from the module.
class BitmapResource {
 public:
  // Resource bitmap data starts with a BITMAPINFOHEADER and has no file header, so the data
  // pointer doubles as the header. If the id is not found, header_ stays null and ok() is false.
  explicit BitmapResource(int id) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
    if (!found) return;
    size_ = SizeofResource(module, found);
    data_ = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    header_ = reinterpret_cast<const BITMAPINFOHEADER*>(data_);
  }
  bool ok() const { return header_ != nullptr; }
  DWORD size() const { return size_; }
  const BITMAPINFOHEADER& header() const { return *header_; }
  COLORREF at(int x, int y) const {  // rows are stored bottom-up, each padded to 4 bytes
    // Each row is 3 bytes per pixel rounded up to a multiple of 4. A width of 13 gives 39, so 40
    // bytes; a width of 205 gives 615, so 616 bytes.
    const int stride = (header_->biWidth * 3 + 3) & ~3;
    // Pixels are read right after the biSize-byte header, with no colour table. The row is flipped
    // so y = 0 is the top row. The bytes are blue, green, red.
    const uint8_t* p = data_ + header_->biSize + (header_->biHeight - 1 - y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < header_->biHeight; ++y)
      for (int x = 0; x < header_->biWidth; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  DWORD size_ = 0;
  const uint8_t* data_ = nullptr;
  const BITMAPINFOHEADER* header_ = nullptr;
};

// Every picture must be an uncompressed 24-bit bitmap at its designed size.
TEST(Pictures, FormatsAndSizes) {
  struct Case {
    int id;
    int width, height;
  } cases[] = {{IDB_LOGO, 205, 50}, {IDB_STOP, 16, 16}, {IDB_STOP_GREY, 16, 16}, {IDB_DOTS, 13, 12}};
  for (const Case& c : cases) {
    const BitmapResource bitmap(c.id);
    ASSERT_TRUE(bitmap.ok()) << c.id;
    EXPECT_EQ(bitmap.header().biWidth, c.width) << c.id;
    EXPECT_EQ(bitmap.header().biHeight, c.height) << c.id;
    EXPECT_EQ(bitmap.header().biBitCount, 24) << c.id;
    EXPECT_EQ(bitmap.header().biCompression, static_cast<DWORD>(BI_RGB)) << c.id;
  }
  // As a file, with its 14-byte file header, the logo is 30,854 bytes.
  EXPECT_EQ(BitmapResource(IDB_LOGO).size() + 14, 30854u);
}

// The corners are white, and the black points halfway down both sides are the frame. The letters
// are counted in the box from 6 to 198 across and 6 to 43 down.
TEST(Pictures, LogoIsWhiteAndRedLetteringInABlackFrameOnWhite) {
  const BitmapResource logo(IDB_LOGO);
  ASSERT_TRUE(logo.ok());
  EXPECT_EQ(logo.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(logo.at(204, 49), RGB(255, 255, 255));
  EXPECT_EQ(logo.at(3, 25), RGB(0, 0, 0));
  EXPECT_EQ(logo.at(201, 25), RGB(0, 0, 0));
  // Letters: many white pixels inside the frame, and many red ones.
  int white = 0, red = 0;
  for (int y = 6; y < 44; ++y)
    for (int x = 6; x < 199; ++x) {
      white += logo.at(x, y) == RGB(255, 255, 255);
      // Red is matched loosely (red above 180, green below 40) so shaded edges of the letters
      // count too.
      red += GetRValue(logo.at(x, y)) > 180 && GetGValue(logo.at(x, y)) < 40;
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(red, 200);
}

TEST(Pictures, StopCrossesAndDots) {
  const BitmapResource cross(IDB_STOP), grey(IDB_STOP_GREY), dots(IDB_DOTS);
  ASSERT_TRUE(cross.ok() && grey.ok() && dots.ok());
  // The cross has a white corner, a red centre with no green, and red at (3, 12) on the other
  // diagonal.
  EXPECT_EQ(cross.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetGValue(cross.at(7, 7)), 0);
  EXPECT_GT(GetRValue(cross.at(7, 7)), 180);
  EXPECT_GT(GetRValue(cross.at(3, 12)), 180) << "both diagonals";

  // Every grey pixel must have equal red, green and blue, on a background of 223, and the centre
  // must differ from that background.
  EXPECT_EQ(grey.at(0, 0), RGB(223, 223, 223));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = grey.at(x, y);
      EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
    }
  EXPECT_NE(grey.at(7, 7), RGB(223, 223, 223));

  EXPECT_EQ(dots.at(0, 0), RGB(212, 208, 200));
  EXPECT_EQ(dots.Count(RGB(0, 0, 0)), 12);  // three dots of two by two
  // Everything but the 12 black pixels is background: 156 minus 12 gives 144.
  EXPECT_EQ(dots.Count(RGB(212, 208, 200)), 13 * 12 - 12);
}

}  // namespace
