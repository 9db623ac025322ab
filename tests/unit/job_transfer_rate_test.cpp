/*
 * Tests a meter that takes cumulative byte counts with their times and writes a speed and
 * time-left text. The fixture feeds arrivals against a fixed start time rather than the real
 * clock, so each Text call is judged at a known instant. The cases cover too few arrivals, a
 * steady flow, averaging over a recent window, a stall, a short burst, a count that starts over,
 * and the wording of the time left.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "job/transfer_rate.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class TransferRateTest : public ::testing::Test {
 protected:
  // Times are offsets from a start of 1000 s, so no result depends on when the test runs.
  TransferRate::Clock::time_point At(milliseconds ms) const { return start_ + ms; }
  // One arrival every 100 ms from `from` to `to` (both in ms), bytes_per_second steady.
  void Steady(int from, int to, int64_t first_count, int64_t bytes_per_second) {
    // Example: Steady(0, 10000, 0, 2410000) adds 101 arrivals, the last at 10 s with count
    // 24,100,000.
    for (int ms = from; ms <= to; ms += 100)
      rate_.Add(first_count + bytes_per_second * (ms - from) / 1000, At(milliseconds(ms)));
  }
  TransferRate::Clock::time_point start_{seconds(1000)};
  TransferRate rate_;
};

TEST_F(TransferRateTest, SaysNothingBeforeASecondArrival) {
  EXPECT_EQ(rate_.Text(100, At(milliseconds(0)), '.'), "");
  rate_.Add(32768, At(milliseconds(0)));
  EXPECT_EQ(rate_.Text(100, At(milliseconds(500)), '.'), "");
}

TEST_F(TransferRateTest, ASteadyTransferGivesItsSpeedAndTimeLeft) {
  Steady(0, 10000, 0, 2410000);
  // 24.1 Mb of 217 Mb: 192.9 Mb left at 2.41 Mb/s.
  EXPECT_EQ(rate_.Text(217000000, At(milliseconds(10000)), '.'), "2.41 Mb/s, about 1 min 21 s left");
  // The last argument is the decimal separator used in the speed.
  EXPECT_EQ(rate_.Text(217000000, At(milliseconds(10000)), ','), "2,41 Mb/s, about 1 min 21 s left");
}

TEST_F(TransferRateTest, AnUnknownLengthGivesTheSpeedOnly) {
  Steady(0, 3000, 0, 500 * 1024);
  EXPECT_EQ(rate_.Text(std::nullopt, At(milliseconds(3000)), '.'), "500 Kb/s");
}

TEST_F(TransferRateTest, TheSpeedIsThatOfTheLastFewSeconds) {
  Steady(0, 20000, 0, 10000000);
  // The first 20 s run at 10,000,000 B/s and the last 10 s at 1,000,000 B/s. The stall test shows
  // a 5 s window, so at 30 s only the slow phase counts and the speed reads 1.00 Mb/s.
  Steady(20100, 30000, 200000000, 1000000);
  EXPECT_EQ(rate_.Text(std::nullopt, At(milliseconds(30000)), '.'), "1.00 Mb/s");
}

TEST_F(TransferRateTest, AStallLetsTheSpeedFallWithoutAnAbsurdTimeLeft) {
  Steady(0, 10000, 0, 1000000);
  const int64_t total = 100000000;
  // 90,000,000 bytes remain at 1,000,000 B/s, which is 90 s. At 12.5 s the speed has halved and
  // the same bytes take 180 s. From 192,900,000 / 2,410,000 ≈ 80.04 s shown as 1 min 21 s above, a
  // part second counts as a whole one.
  EXPECT_EQ(rate_.Text(total, At(milliseconds(10000)), '.'), "1.00 Mb/s, about 1 min 30 s left");
  // Nothing more arrives: after half the window the speed is half.
  EXPECT_EQ(rate_.Text(total, At(milliseconds(12500)), '.'), "488 Kb/s, about 3 min 0 s left");
  // After the whole window, no speed and no time left.
  EXPECT_EQ(rate_.Text(total, At(milliseconds(15000)), '.'), "0 b/s");
  // Long after the window it stays at 0 b/s, with no time left and no division by zero.
  EXPECT_EQ(rate_.Text(total, At(milliseconds(600000)), '.'), "0 b/s");
  // A trickle afterwards: a speed, but a time left beyond any sense is not given.
  rate_.Add(10000100, At(milliseconds(600000)));
  rate_.Add(10000200, At(milliseconds(601000)));
  // About 89,999,800 bytes at 40 b/s would take over 600 h, and the expected text gives the speed
  // alone.
  EXPECT_EQ(rate_.Text(total, At(milliseconds(601000)), '.'), "40 b/s");
}

TEST_F(TransferRateTest, ABurstAtTheStartIsNoFlood) {
  rate_.Add(0, At(milliseconds(0)));
  rate_.Add(8000000, At(milliseconds(10)));
  // Measured over one second at least.
  EXPECT_EQ(rate_.Text(16000000, At(milliseconds(10)), '.'), "8.00 Mb/s, about 1 s left");
}

TEST_F(TransferRateTest, ATransferThatStartsOverIsMeasuredAfresh) {
  Steady(0, 5000, 0, 4000000);
  // A count below the previous one is taken as a new transfer: the earlier arrivals are dropped,
  // and with a single arrival nothing is said.
  rate_.Add(1000, At(milliseconds(5100)));
  EXPECT_EQ(rate_.Text(std::nullopt, At(milliseconds(5100)), '.'), "");
  Steady(5200, 8200, 1000, 100000);
  EXPECT_EQ(rate_.Text(std::nullopt, At(milliseconds(8200)), '.'), "95 Kb/s");
}

struct LeftCase {
  int64_t seconds;
  const char* text;
};

class TimeLeftTable : public ::testing::TestWithParam<LeftCase> {};

// Under a minute the text gives seconds, under an hour minutes and seconds, and from an hour on
// hours and minutes. So 7530 s, which is 2 h 5 min 30 s, drops its 30 s.
TEST_P(TimeLeftTable, WritesTheTimeLeft) { EXPECT_EQ(TimeLeftText(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Times, TimeLeftTable,
                         ::testing::Values(LeftCase{0, "about 0 s left"}, LeftCase{59, "about 59 s left"},
                                           LeftCase{60, "about 1 min 0 s left"}, LeftCase{80, "about 1 min 20 s left"},
                                           LeftCase{3599, "about 59 min 59 s left"},
                                           LeftCase{3600, "about 1 h 0 min left"},
                                           LeftCase{7530, "about 2 h 5 min left"}));

}  // namespace
