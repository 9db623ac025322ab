#pragma once
// The simulation's one clock: every wait of a simulated job (the connection's, the retries', the
// encoder's) moves it, and nothing else does, so a seed plays the same way each time. Each move
// is told to a watcher, which checks that the window is looked at often enough.
#include <chrono>
#include <cstdint>
#include <functional>

class SimClock {
 public:
  using Micros = int64_t;
  static constexpr Micros kSecond = 1000000;

  std::chrono::steady_clock::time_point Now() const {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(now_));
  }
  Micros Micro() const { return now_; }
  // Seconds since 1970 as the simulated wall clock shows them.
  int64_t UnixNow() const { return unix_base_ + now_ / kSecond; }
  void SetUnixBase(int64_t base) { unix_base_ = base; }

  void Advance(Micros by) {
    if (by <= 0) return;
    now_ += by;
    if (on_advance) on_advance(now_);
  }

  std::function<void(Micros)> on_advance;

 private:
  Micros now_ = 1000 * kSecond;
  int64_t unix_base_ = 1700000000;
};
