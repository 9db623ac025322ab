#include <gtest/gtest.h>

#include "job/fetch_progress.h"
#include "job/format_size.h"
#include "job/window_retry_host.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/fake_job_window.h"
#include "tests/support/memory_body_file.h"

namespace {

struct SizeCase {
  int64_t value;
  std::string text;
};

class FormatSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatSizeTable, WritesTheSizeText) { EXPECT_EQ(FormatSize(GetParam().value, '.'), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatSizeTable,
    ::testing::Values(SizeCase{0, "0 b"}, SizeCase{1023, "1023 b"}, SizeCase{1024, "1 Kb"}, SizeCase{1535, "1 Kb"},
                      SizeCase{1536, "2 Kb"}, SizeCase{2560, "3 Kb"}, SizeCase{999999, "977 Kb"},
                      SizeCase{1000000, "1.00 Mb"}, SizeCase{1004999, "1.00 Mb"}, SizeCase{1005000, "1.01 Mb"},
                      SizeCase{1048576, "1.05 Mb"}, SizeCase{2147483647, "2147.48 Mb"}, SizeCase{-5, "-5 b"},
                      SizeCase{INT64_MIN, "-9223372036854775808 b"},
                      // Beyond 32 bits the sizes still show right.
                      SizeCase{5000000000, "5000.00 Mb"},
                      SizeCase{INT64_MAX, "9223372036854.78 Mb"},
                      // 19 digits: the 18-digit step rounds ...004995 up to ...005, and that to .01.
                      SizeCase{1000000000000004995, "1000000000000.01 Mb"}));

TEST(FormatSize, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatSize(1500000, ','), "1,50 Mb");
  EXPECT_EQ(FormatSize(1500, ','), "1 Kb");
}

struct PercentCase {
  int64_t count, expected, percent;
};

class PercentageTable : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentageTable, RoundsHalvesToEven) {
  EXPECT_EQ(Percentage(GetParam().count, GetParam().expected), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Percentages, PercentageTable,
                         ::testing::Values(PercentCase{1, 200, 0}, PercentCase{3, 200, 2}, PercentCase{5, 200, 2},
                                           PercentCase{13, 200, 6}, PercentCase{1, 3, 33}, PercentCase{2, 3, 67},
                                           PercentCase{200, 200, 100}, PercentCase{0, 200, 0},
                                           PercentCase{3000000000, 6000000000, 50}));

TEST(Percentage, NothingForAnExpectedSizeOfZero) { EXPECT_FALSE(Percentage(5, 0)); }

class FetchProgressTest : public ::testing::Test {
 protected:
  FetchProgressTest()
      : client_(http_.Factory()()), progress_(window_, state_, stop_, *client_, [this] { return now_; }) {}

  // Moves the clock to ms after the start.
  void At(int ms) { now_ = std::chrono::steady_clock::time_point(std::chrono::milliseconds(1000000 + ms)); }
  // The display's and the queue's intervals, in ms.
  static constexpr int kDisplay = static_cast<int>(FetchProgress::kDisplayEvery.count());
  static constexpr int kMessages = static_cast<int>(FetchProgress::kMessagesEvery.count());
  // The byte counts shown, in order.
  std::vector<int64_t> Shown() const {
    std::vector<int64_t> bytes;
    for (const ShownTransfer& t : window_.transfers) bytes.push_back(t.bytes);
    return bytes;
  }

  FakeJobWindow window_;
  ProgressState state_;
  JobStop stop_;
  FakeHttp http_;
  std::unique_ptr<HttpClient> client_;
  std::chrono::steady_clock::time_point now_{std::chrono::milliseconds(1000000)};
  FetchProgress progress_;
};

using Counts = std::vector<int64_t>;

TEST_F(FetchProgressTest, ShowsTheTransferThenHandlesMessages) {
  progress_.WorkBegin(2100000);
  EXPECT_TRUE(window_.transfers.empty());
  EXPECT_EQ(state_.expected_size, 2100000);
  window_.on_messages = [&] { EXPECT_EQ(window_.transfers.size(), 1u) << "shown before the messages"; };
  progress_.Work(1536);
  EXPECT_EQ(window_.transfers, (std::vector<ShownTransfer>{{1536, 2100000}}));
  EXPECT_EQ(window_.messages, 1);
  EXPECT_EQ(http_.disconnects, 0);
}

TEST_F(FetchProgressTest, BodyOfUnknownLengthShowsNoTotalAndStillStops) {
  progress_.WorkBegin(0);
  progress_.Work(1000);
  stop_.Set();
  At(kMessages);
  progress_.Work(2000);
  EXPECT_EQ(window_.transfers, (std::vector<ShownTransfer>{{1000, std::nullopt}, {2000, std::nullopt}}));
  EXPECT_EQ(window_.messages, 2);
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, CountsBeyondTwoGibibytesPassUnchanged) {
  progress_.WorkBegin(6000000000);
  progress_.Work(3000000000);
  EXPECT_EQ(window_.transfers, (std::vector<ShownTransfer>{{3000000000, 6000000000}}));
}

TEST_F(FetchProgressTest, DisconnectsBeforeHandlingMessagesOnEveryEventWhileStopped) {
  progress_.WorkBegin(100);
  stop_.Set();
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 1); };
  progress_.Work(50);
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 2); };
  At(kMessages);
  progress_.Work(60);
}

TEST_F(FetchProgressTest, DisplayFailuresAreDropped) {
  progress_.WorkBegin(100);
  window_.fail_display = true;
  stop_.Set();
  EXPECT_NO_THROW(progress_.Work(50));
  EXPECT_EQ(window_.messages, 1);
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, IdleHandlesMessagesThenDisconnectsWhenStopped) {
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 0);
  // A click on Stop handled while the client waits takes effect at once.
  window_.on_messages = [&] { stop_.Set(); };
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 1);
  EXPECT_EQ(window_.messages, 2);
  EXPECT_TRUE(window_.transfers.empty());
}

// The display follows the eye, not every block: at most one update per kDisplayEvery, and what
// was held back is shown by the next event once that time has passed.
TEST_F(FetchProgressTest, UpdatesAreHeldBackWithinTheDisplayIntervalAndShownByTheNextEventAfter) {
  progress_.WorkBegin(1000);
  progress_.Work(100);
  At(10);
  progress_.Work(200);
  At(kDisplay - 1);
  progress_.Work(300);
  progress_.Idle();
  EXPECT_EQ(Shown(), Counts{100});
  At(kDisplay);
  progress_.Idle();
  EXPECT_EQ(Shown(), (Counts{100, 300}));
  At(kDisplay + 7);
  progress_.Work(400);
  At(2 * kDisplay);
  progress_.Work(500);
  EXPECT_EQ(Shown(), (Counts{100, 300, 500}));
}

TEST_F(FetchProgressTest, TheEndOfABodyIsAlwaysShown) {
  progress_.WorkBegin(1000);
  progress_.Work(100);
  At(1);
  progress_.Work(1000);
  EXPECT_EQ(Shown(), (Counts{100, 1000}));
}

TEST_F(FetchProgressTest, TheLastEventBeforeAStopIsAlwaysShown) {
  progress_.WorkBegin(1000);
  progress_.Work(100);
  At(1);
  progress_.Work(200);
  stop_.Set();
  At(2);
  progress_.Work(300);
  EXPECT_EQ(Shown(), (Counts{100, 300}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, AStopSeenWhileWaitingShowsWhatWasHeldBackFirst) {
  progress_.WorkBegin(1000);
  progress_.Work(100);
  At(1);
  progress_.Work(200);
  window_.on_messages = [&] { stop_.Set(); };
  progress_.Idle();
  EXPECT_EQ(Shown(), (Counts{100, 200}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, FlushShowsOnlyWhatWasHeldBack) {
  progress_.WorkBegin(1000);
  progress_.Work(100);
  progress_.Flush();
  EXPECT_EQ(Shown(), Counts{100});
  At(1);
  progress_.Work(200);
  progress_.Flush();
  EXPECT_EQ(Shown(), (Counts{100, 200}));
}

// A count held back when a try fails is that try's: the retry wait's count (what the file holds)
// replaces it, and the next try's first event does not bring it back after it, whether or not
// the wait had seconds to show.
TEST_F(FetchProgressTest, ACountHeldBackByATryEndedGivesWayToTheRetryWaits) {
  for (bool wait_shown : {true, false}) {
    SCOPED_TRACE(wait_shown ? "a wait shown" : "no wait shown");
    window_.transfers.clear();
    JobStack jobs;
    Job job(jobs);
    WindowRetryHost host(window_, progress_, job);
    const int start = wait_shown ? 0 : 1000;
    At(start);
    progress_.WorkBegin(1000);
    progress_.Work(100);
    At(start + 1);
    progress_.Work(200);
    const RetryWait wait{"Connection lost", 250, 1000, 1, 1, 5};
    host.TryEnded();
    if (wait_shown) host.ShowRetryWait(wait);
    host.EndRetryWait(wait);
    At(start + 100);
    progress_.Idle();
    progress_.Flush();
    EXPECT_EQ(Shown(), (Counts{100, 250}));
  }
}

// The speed's measure is what the file gains: a chunked body's count starts again at every chunk
// and a continued body's at what the file held, so neither is what arrived. The time left needs a
// count of the whole file: none once a chunk's count runs behind what the try wrote.
TEST_F(FetchProgressTest, TheSpeedIsMeasuredFromWhatTheFileGains) {
  MemoryBodyFile memory;
  BodyFile& file = progress_.Counting(memory);
  const std::string block(1000, 'v');
  const auto arrive = [&](size_t size, int64_t count) {
    file.Write(block.data(), size);
    progress_.Work(count);
  };
  using Gains = std::vector<std::pair<int64_t, std::optional<int64_t>>>;
  progress_.WorkBegin(1000);  // a chunk
  arrive(1000, 1000);
  At(kDisplay);
  progress_.WorkBegin(1000);  // the next one
  arrive(500, 500);
  EXPECT_EQ(window_.gains, (Gains{{1000, 0}, {1500, std::nullopt}}));

  // The next try continues at 4500 of 10000 bytes.
  progress_.EndTry();
  progress_.WorkBegin(10000);
  At(2 * kDisplay);
  arrive(1000, 5500);
  EXPECT_EQ(window_.gains.back(), (Gains::value_type{2500, 4500}));
  EXPECT_EQ(window_.transfers.back(), (ShownTransfer{5500, 10000}));
}

// Every event runs the stop check; the queue is asked on an event at most every kMessagesEvery,
// and on every idle event.
TEST_F(FetchProgressTest, MessagesAreHandledAtMostEveryIntervalDuringABody) {
  progress_.WorkBegin(0);
  progress_.Work(1);
  At(kMessages - 1);
  stop_.Set();
  progress_.Work(2);
  At(kMessages);
  progress_.Work(3);
  progress_.Idle();
  EXPECT_EQ(window_.messages, 3);
  EXPECT_EQ(http_.disconnects, 3);
}

}  // namespace
