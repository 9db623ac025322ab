// The retry policy on its own: which failures are tried again, how often, and after how long.
#include <gtest/gtest.h>

#include "job/retry_policy.h"

namespace {

using Kind = FetchFailure::Kind;
using Verdict = RetryPolicy::Verdict;
using std::chrono::milliseconds;

// Failure kinds get different limits: a lost connection is retried up to five times in a row,
// while a refused or timed-out connect gets one retry.
const FetchFailure kLost(Kind::kLost, "Connection Closed Gracefully.");
const FetchFailure kRefused(Kind::kRefused, "Socket Error # 10061\r\nConnection refused.");
const FetchFailure kTimedOut(Kind::kConnectTimedOut, "Socket Error # 10060\r\nConnection timed out.");
// Fixed "now", in seconds on the same scale as the Retry-After dates; the 22:14:20 date below is
// 60 s after it.
constexpr int64_t kNow = 1700000000;

// A 503 status failure that carries the given Retry-After text.
FetchFailure Busy(const std::string& retry_after) {
  return FetchFailure(Kind::kStatus, "HTTP/1.1 503 Service Unavailable", 503, retry_after);
}

// 0.5 is the middle of the random spread, so waits come out exact: 1000 ms, then 2000 ms, and so
// on.
RetryPolicy Policy() { return RetryPolicy([] { return 0.5; }); }

TEST(RetryPolicy, FiveTriesInARowThenGivesUp) {
  RetryPolicy policy = Policy();
  std::vector<milliseconds> waits;
  for (int i = 0; i < 5; ++i) {
    // Arguments are the failure, the bytes this try brought, and the current time.
    RetryPolicy::Decision d = policy.AfterFailure(kLost, 1000, kNow);
    ASSERT_EQ(d.verdict, Verdict::kRetry);
    EXPECT_EQ(d.number, i + 1);
    waits.push_back(d.wait);
  }
  EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(1000), milliseconds(2000), milliseconds(4000),
                                               milliseconds(8000), milliseconds(16000)}));
  // The sixth failure in a row gives up, and Tries counts all six.
  EXPECT_EQ(policy.AfterFailure(kLost, 1000, kNow).verdict, Verdict::kGiveUp);
  EXPECT_EQ(policy.Tries(), 6);
}

TEST(RetryPolicy, ATryThatBroughtAMebibyteStartsTheCountAgain) {
  RetryPolicy policy = Policy();
  for (int i = 0; i < 4; ++i) policy.AfterFailure(kLost, 0, kNow);
  // One byte short of kFreshCount does not restart the count: this is the fifth retry in a row.
  EXPECT_EQ(policy.AfterFailure(kLost, RetryPolicy::kFreshCount - 1, kNow).number, 5);
  // A try that brings kFreshCount bytes restarts both the number and the wait at 1 and 1 s.
  RetryPolicy::Decision d = policy.AfterFailure(kLost, RetryPolicy::kFreshCount, kNow);
  EXPECT_EQ(d.verdict, Verdict::kRetry);
  EXPECT_EQ(d.number, 1);
  EXPECT_EQ(d.wait, milliseconds(1000));
}

TEST(RetryPolicy, ThirtyTriesPerDownloadInAll) {
  RetryPolicy policy = Policy();
  // Every try brings a fresh count, so the in-a-row limit never ends the loop; only the overall
  // cap of 30 does.
  while (policy.AfterFailure(kLost, RetryPolicy::kFreshCount, kNow).verdict == Verdict::kRetry) {
  }
  EXPECT_EQ(policy.Tries(), 30);
  EXPECT_FALSE(policy.TryAtOnce());
}

TEST(RetryPolicy, EachConnectFailureOnceInARow) {
  RetryPolicy policy = Policy();
  EXPECT_EQ(policy.AfterFailure(kRefused, 0, kNow).verdict, Verdict::kRetry);
  EXPECT_EQ(policy.AfterFailure(kTimedOut, 0, kNow).verdict, Verdict::kRetry);
  EXPECT_EQ(policy.AfterFailure(kLost, 0, kNow).verdict, Verdict::kRetry);
  // A lost connection between the two refusals does not give the refused connect a second retry.
  EXPECT_EQ(policy.AfterFailure(kRefused, 0, kNow).verdict, Verdict::kGiveUp);
  // After a try that brought data, the connect gets its one retry again.
  EXPECT_EQ(policy.AfterFailure(kRefused, RetryPolicy::kFreshCount, kNow).verdict, Verdict::kRetry);
}

TEST(RetryPolicy, ALongerRetryAfterIsObeyedUpToTenMinutes) {
  struct Case {
    std::string retry_after;
    Verdict verdict;
    milliseconds wait;
    int64_t now = kNow;
  };
  // Seconds and dates are both accepted. An empty, zero, past or unreadable value falls back to
  // the policy's own 1 s. More than 600 s, or a value too large to hold, fails at once with a zero
  // wait.
  const Case cases[] = {
      {"", Verdict::kRetry, milliseconds(1000)},
      {"0", Verdict::kRetry, milliseconds(1000)},
      {"30", Verdict::kRetry, milliseconds(30000)},
      {"600", Verdict::kRetry, milliseconds(600000)},
      {"601", Verdict::kFailNow, milliseconds(0)},
      {"99999999999999999999", Verdict::kFailNow, milliseconds(0)},  // too long to hold is too long
      {"Tue, 14 Nov 2023 22:14:20 GMT", Verdict::kRetry, milliseconds(60000)},
      {"Tue, 14 Nov 2023 22:00:00 GMT", Verdict::kRetry, milliseconds(1000)},  // already past
      {"Tue, 14 Nov 2023 23:13:20 GMT", Verdict::kFailNow, milliseconds(0)},
      {"Thu, 29 Feb 2024 12:00:00 GMT", Verdict::kRetry, milliseconds(60000), 1709207940},
      {"Wed, 01 Feb 2023 00:00:30 GMT", Verdict::kRetry, milliseconds(30000), 1675209600},
      {"soon", Verdict::kRetry, milliseconds(1000)},  // not understood: our own wait
  };
  for (const Case& c : cases) {
    RetryPolicy policy = Policy();
    RetryPolicy::Decision d = policy.AfterFailure(Busy(c.retry_after), 0, c.now);
    EXPECT_EQ(d.verdict, c.verdict) << c.retry_after;
    EXPECT_EQ(d.wait, c.wait) << c.retry_after;
  }
}

TEST(RetryPolicy, WaitsSpreadAQuarterEitherWay) {
  RetryPolicy low([] { return 0.0; });
  RetryPolicy high([] { return 0.999999; });
  // 750 ms is 1000 × 0.75, and the second try's 1500 ms is 2000 × 0.75; the high source gives
  // about 1.25 times the base.
  EXPECT_EQ(low.AfterFailure(kLost, 0, kNow).wait, milliseconds(750));
  EXPECT_EQ(low.AfterFailure(kLost, 0, kNow).wait, milliseconds(1500));
  EXPECT_EQ(high.AfterFailure(kLost, 0, kNow).wait, milliseconds(1250));
  EXPECT_EQ(high.AfterFailure(kLost, 0, kNow).wait, milliseconds(2500));
}

}  // namespace
