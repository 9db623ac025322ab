/*
 * Keeps counts across one download's tries: all tries, tries in the current row, and the connect
 * failure kinds already retried since the row began.
 */
#include "job/retry_policy.h"

#include <algorithm>
#include <cmath>

#include "platform/http/retry_after.h"

namespace {

bool IsConnectFailure(FetchFailure::Kind kind) {
  return kind == FetchFailure::Kind::kRefused || kind == FetchFailure::Kind::kConnectTimedOut ||
         kind == FetchFailure::Kind::kLookupFailed;
}

}  // namespace

RetryPolicy::Decision RetryPolicy::AfterFailure(const FetchFailure& failure, int64_t added, int64_t now_unix) {
  // A try that added 1 MiB or more starts a fresh row: waits return to 1 s and each connect
  // failure kind may be retried once more.
  if (added >= kFreshCount) {
    in_row_ = 0;
    connects_retried_.clear();
  }
  Decision decision;
  std::chrono::milliseconds server_wait{0};
  if (failure.kind() == FetchFailure::Kind::kStatus && !failure.retry_after().empty()) {
    std::optional<int64_t> seconds = RetryAfterSeconds(failure.retry_after(), now_unix);
    // A Retry-After over 600 s fails at once, tries left or not; one RetryAfterSeconds cannot read
    // is ignored.
    if (seconds && *seconds > kLongestServerWait.count()) {
      decision.verdict = Verdict::kFailNow;
      return decision;
    }
    if (seconds) server_wait = std::chrono::seconds(*seconds);
  }
  if (tries_ >= kPerJob || in_row_ >= kInRow) return decision;
  if (IsConnectFailure(failure.kind()) && !connects_retried_.insert(failure.kind()).second) return decision;

  // 1 s, 2 s, 4 s ... each spread by ±25 %, so that many clients cut off at once do not come back at once.
  const double spread = 0.75 + 0.5 * std::clamp(random_(), 0.0, 1.0);
  // Third try of a row (in_row_ 2) with random 0.5: 1000 × 4 × 1.0 = 4000 ms; a longer Retry-After
  // wait replaces it.
  const auto backoff = std::chrono::milliseconds(std::llround(1000.0 * (1 << in_row_) * spread));
  ++in_row_;
  ++tries_;
  decision.verdict = Verdict::kRetry;
  decision.wait = std::max(backoff, server_wait);
  decision.number = in_row_;
  return decision;
}

bool RetryPolicy::TryAtOnce() {
  if (tries_ >= kPerJob) return false;
  ++tries_;
  return true;
}
