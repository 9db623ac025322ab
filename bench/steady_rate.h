#pragma once
// The steady rate of one transfer: the bytes between the first counts at or past 10 % and 90 % of
// the whole, over the time between them, so neither the connection's start nor the last block's
// wait is counted. A rate needs at least kCounts counts from the one mark to the other: with fewer,
// one count's lateness (the window shows one at most every 80 ms) would be most of what is measured.
#include <chrono>
#include <cstdint>

class SteadyRate {
 public:
  static constexpr int kCounts = 5;

  void Count(int64_t bytes, int64_t total) {
    if (total <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (low_ && !high_) ++counts_;
    if (!low_ && bytes * 10 >= total) {
      low_ = true;
      low_at_ = now;
      low_bytes_ = bytes;
    }
    if (low_ && !high_ && bytes * 10 >= total * 9) {
      high_ = true;
      high_at_ = now;
      high_bytes_ = bytes;
    }
  }
  // MiB a second between the two marks; 0 when the body did not pass both, or passed them within
  // fewer than kCounts counts.
  double MibPerSecond() const {
    const double seconds = std::chrono::duration<double>(high_at_ - low_at_).count();
    if (!high_ || counts_ < kCounts || seconds <= 0) return 0;
    return static_cast<double>(high_bytes_ - low_bytes_) / 1048576 / seconds;
  }

 private:
  bool low_ = false, high_ = false;
  std::chrono::steady_clock::time_point low_at_{}, high_at_{};
  int64_t low_bytes_ = 0, high_bytes_ = 0;
  int counts_ = 0;  // counts after the low mark, up to and with the high one
};
