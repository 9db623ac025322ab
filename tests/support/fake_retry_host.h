#pragma once
// A RetryHost and RetryClock for tests: the clock moves only when the retries sleep, the random
// source is fixed, and what the host was shown is written down. A test can act at the n-th look
// at the window (press Stop, close the window).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "job/retrying_fetch.h"

class FakeRetryHost : public RetryHost {
 public:
  bool CloseRequested() override { return closing; }
  void HandlePendingMessages() override {
    ++looks;
    if (on_look) on_look(looks);
  }
  void TryEnded() override { ++tries_ended; }
  void ShowRetryWait(const RetryWait& wait) override { shown.push_back(RetryWaitText(wait, '.')); }
  void EndRetryWait(const RetryWait& wait) override { shown.push_back("end of wait at " + std::to_string(wait.held)); }

  // A clock that starts at an arbitrary point and moves only by the retries' sleeps.
  RetryClock Clock(double random = 0.5) {
    return {[this] { return now; },
            [this](std::chrono::milliseconds ms) {
              now += ms;
              slept += ms;
            },
            [this] { return unix_now; }, [random] { return random; }};
  }

  JobStop stop;
  bool closing = false;
  int looks = 0;
  int tries_ended = 0;
  std::function<void(int)> on_look;
  std::vector<std::string> shown;
  std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
  std::chrono::milliseconds slept{0};
  int64_t unix_now = 1700000000;  // 2023-11-14 22:13:20 UTC
};
