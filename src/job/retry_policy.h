#pragma once
// When a download that failed is tried again, and after how long: up to five tries in a row
// (a connect failure once of each kind), waits of 1, 2, 4, 8, 16 s each ±25 %, a server's longer
// Retry-After obeyed up to 10 minutes, a fresh count after a try that brought 1 MiB, and 30
// tries per download in all. Pure logic: the random source is given.
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/http/http_client.h"

class RetryPolicy {
 public:
  static constexpr int kInRow = 5;
  static constexpr int kPerJob = 30;
  static constexpr int64_t kFreshCount = int64_t(1) << 20;
  static constexpr std::chrono::seconds kLongestServerWait{600};

  // random: uniform in [0, 1).
  explicit RetryPolicy(std::function<double()> random) : random_(std::move(random)) {}

  enum class Verdict {
    kRetry,    // wait, then try again
    kGiveUp,   // the tries are spent
    kFailNow,  // the server asks for a wait longer than we keep a download waiting
  };
  struct Decision {
    Verdict verdict = Verdict::kGiveUp;
    std::chrono::milliseconds wait{0};
    int number = 0;  // this try's place in the row, from 1 to kInRow
  };

  // After a try that failed with failure and had added added bytes to the file. now_unix is the
  // time of day for a Retry-After given as a date.
  Decision AfterFailure(const FetchFailure& failure, int64_t added, int64_t now_unix);
  // A try made at once, not after a failure of its own (the file changed on the server); false
  // when the download has used all its tries.
  bool TryAtOnce();
  // The tries made so far, the first included.
  int Tries() const { return tries_; }

 private:
  std::function<double()> random_;
  int tries_ = 1;
  int in_row_ = 0;
  std::set<FetchFailure::Kind> connects_retried_;
};
