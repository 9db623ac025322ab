// How much of a file kept from an earlier Start is continued: the bytes before the first page of
// zeros, less the zeros that end the page before it.
#include <gtest/gtest.h>

#include <string>

#include "job/kept_length.h"
#include "tests/support/memory_body_file.h"

namespace {

std::string Video(size_t size) { return std::string(size, 'v'); }
std::string Zeros(size_t size) { return std::string(size, '\0'); }

TEST(KeptLength, EndsWhereTheBytesWrittenEnd) {
  const int64_t mib = int64_t(1) << 20;
  std::string lost_page = Video(20000);
  // This zeroes bytes 4096 to 8191, one whole page, so only the 4096 bytes before it count as
  // kept.
  lost_page.replace(4096, 4096, Zeros(4096));
  const struct {
    const char* name;
    std::string file;
    int64_t kept;
  } cases[] = {
      {"nothing missing", Video(10000), 10000},
      {"a killed program's full-length file", Video(10000) + Zeros(290000), 10000},
      {"killed at a page's end", Video(8192) + Zeros(8192), 8192},
      {"killed in the last page", Video(10000) + Zeros(100), 10000},
      {"only zeros", Zeros(200000), 0},
      {"a page the system never wrote", lost_page, 4096},
      {"zeros that fill no page are the video's", Video(5000) + Zeros(4096) + Video(5000), 14096},
      {"past the first block", Video(static_cast<size_t>(mib) + 5000) + Zeros(300000), mib + 5000},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    MemoryBodyFile file;
    file.Hold(c.file);
    int looks = 0;
    // The callback stands in for the window's look between blocks and counts the calls. Returning
    // true lets the reading go on.
    EXPECT_EQ(KeptLength(file, static_cast<int64_t>(c.file.size()), [&] { return ++looks > 0; }), c.kept) << c.name;
    // KeptLength must leave the file's position and bytes as it found them.
    EXPECT_EQ(file.Position(), static_cast<int64_t>(c.file.size())) << c.name << ": the position moved";
    EXPECT_EQ(file.data(), c.file) << c.name << ": the file changed";
  }
}

TEST(KeptLength, TheWindowAnswersBetweenBlocksAndMayEndTheReading) {
  const int64_t mib = int64_t(1) << 20;
  MemoryBodyFile file;
  file.Hold(Video(static_cast<size_t>(3 * mib)));
  int looks = 0;
  EXPECT_EQ(KeptLength(file, 3 * mib, [&] { return ++looks > 0; }), 3 * mib);
  // In 3 MiB the window is asked twice, once between each pair of blocks.
  EXPECT_EQ(looks, 2);
  looks = 0;
  // This callback answers true the first time and false the second, so the reading ends after at
  // most two 1 MiB blocks.
  EXPECT_LE(KeptLength(file, 3 * mib, [&] { return ++looks < 2; }), 2 * mib) << "read on after the end";
  EXPECT_EQ(looks, 2);
}

}  // namespace
