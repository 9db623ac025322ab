#include "job/kept_length.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t kBlock = int64_t(1) << 20;

bool AllZero(const char* data, size_t size) {
  return std::all_of(data, data + size, [](char c) { return c == 0; });
}

// Where the first page of zeros begins, or size when none does. Ends early, at the end of a block,
// when go_on says so.
int64_t FirstZeroPage(BodyFile& file, int64_t size, const std::function<bool()>& go_on) {
  std::vector<char> block(static_cast<size_t>(std::min(kBlock, size)));
  for (int64_t at = 0; at < size; at += kBlock) {
    if (at > 0 && !go_on()) return at;
    const size_t got = static_cast<size_t>(std::min(kBlock, size - at));
    file.ReadBack(at, block.data(), got);
    for (size_t page = 0; page < got; page += kKeptPage)
      if (AllZero(block.data() + page, std::min(static_cast<size_t>(kKeptPage), got - page)))
        return at + static_cast<int64_t>(page);
  }
  return size;
}

// end, less the zero bytes right before it in the page before it: the page a program wrote last
// holds its last bytes, then zeros.
int64_t WithoutTrailingZeros(BodyFile& file, int64_t end) {
  const int64_t from = std::max<int64_t>(0, end - kKeptPage);
  std::vector<char> page(static_cast<size_t>(end - from));
  if (!page.empty()) file.ReadBack(from, page.data(), page.size());
  while (end > from && page[static_cast<size_t>(end - from - 1)] == 0) --end;
  return end;
}

}  // namespace

int64_t KeptLength(BodyFile& file, int64_t size, const std::function<bool()>& go_on) {
  if (size <= 0) return 0;
  return WithoutTrailingZeros(file, FirstZeroPage(file, size, go_on));
}

int64_t SizedLength(int64_t size, int64_t kept) { return size - kept >= kKeptPage ? size : -1; }
