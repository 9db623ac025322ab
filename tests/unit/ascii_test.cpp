// ASCII case folding: only A to Z, whatever the byte's meaning in a code page.
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.h"

namespace {

TEST(Ascii, FoldsOnlyTheAsciiLetters) {
  EXPECT_EQ(AsciiLower("Content-Type: TEXT/Html"), "content-type: text/html");
  EXPECT_EQ(AsciiLower("\xC4\xD6\xDC@[`{"), "\xC4\xD6\xDC@[`{");  // "ÄÖÜ" in Windows-1252, and A-Z's neighbours
}

TEST(Ascii, ComparesWithoutCase) {
  const struct {
    const char* text;
    const char* other;
    bool equal;
    bool starts;
  } cases[] = {
      {"Chunked", "chunked", true, true},
      {"multipart/BYTERANGES; boundary=x", "multipart/byteranges", false, true},
      {"bytes", "bytes ", false, false},
      {"\xC4", "\xE4", false, false},  // "Ä" and "ä" are not ASCII
      {"", "", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiEqualNoCase(c.text, c.other), c.equal) << c.text;
    EXPECT_EQ(AsciiStartsWithNoCase(c.text, c.other), c.starts) << c.text;
  }
}

}  // namespace
