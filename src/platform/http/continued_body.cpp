/*
 * Compares each piece of a 206 body against the bytes the file already holds and appends only what
 * lies beyond them. WholeFileEvents turns each chunk's counts into a count for the whole file.
 */
#include "platform/http/continued_body.h"

#include <algorithm>
#include <cstring>

const char kVideoChanged[] = "The video changed on the server while it was being fetched";

ContinuedFile::ContinuedFile(BodyFile& file, int64_t first, int64_t last)
    : ForwardingBodyFile(file), next_(first), held_(file.Position()), last_(last) {}

void ContinuedFile::Write(const char* data, size_t size) {
  if (size == 0) return;
  // Rejects a piece that runs past the range's last byte. For example, with next_ 150 and last_
  // 199, only 50 bytes fit, so a piece of 60 throws.
  if (static_cast<int64_t>(size) > last_ - next_ + 1)
    throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
  char held[4096];
  // Compares held bytes at most 4096 at a time, reading them back from the file.
  while (size > 0 && next_ < held_) {
    const size_t n = static_cast<size_t>(std::min<int64_t>({static_cast<int64_t>(size), held_ - next_,
                                                             static_cast<int64_t>(sizeof held)}));
    file_.ReadBack(next_, held, n);
    if (std::memcmp(held, data, n) != 0) throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
    next_ += static_cast<int64_t>(n);
    data += n;
    size -= n;
  }
  if (size == 0) return;
  file_.Write(data, size);
  next_ += static_cast<int64_t>(size);
}

void WholeFileEvents::Work(int64_t count) {
  current_ = count;
  // The reported count never drops below what was held. For example, with first_ 1000, held_ 5000
  // and count 2000, max(5000, 3000) reports 5000.
  if (outer_) outer_->Work(std::max(held_, first_ + done_ + count));
}
