#include <gtest/gtest.h>

#include "job/fetch_progress.h"
#include "job/format_size.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/fake_job_window.h"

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
      : client_(http_.Factory()()),
        progress_(window_, state_, *client_, [this] { return separator_; }, [this] { return now_; }) {}

  // Moves the clock to ms after the start.
  void At(int ms) { now_ = std::chrono::steady_clock::time_point(std::chrono::milliseconds(1000000 + ms)); }

  FakeJobWindow window_;
  ProgressState state_;
  FakeHttp http_;
  std::unique_ptr<HttpClient> client_;
  char separator_ = '.';
  std::chrono::steady_clock::time_point now_{std::chrono::milliseconds(1000000)};
  FetchProgress progress_;
};

using Log = std::vector<std::string>;

TEST_F(FetchProgressTest, ShowsPercentageAndTransferTextThenHandlesMessages) {
  progress_.FetchWorkBegin(2100000);
  EXPECT_TRUE(window_.log.empty());
  EXPECT_EQ(state_.expected_size, 2100000);
  progress_.FetchWork(1536);
  EXPECT_EQ(window_.log, (Log{"position 0", "panel 3:  2 Kb of 2.10 Mb", "repaint", "messages"}));
  EXPECT_EQ(http_.disconnects, 0);
}

TEST_F(FetchProgressTest, BodyOfUnknownLengthChangesNothingButStillStops) {
  progress_.FetchWorkBegin(0);
  progress_.FetchWork(1000);
  state_.stop_requested = true;
  At(10);
  progress_.FetchWork(2000);
  EXPECT_EQ(window_.log, (Log{"messages", "messages"}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, DisconnectsBeforeHandlingMessagesOnEveryEventWhileStopped) {
  progress_.FetchWorkBegin(100);
  state_.stop_requested = true;
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 1); };
  progress_.FetchWork(50);
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 2); };
  At(10);
  progress_.FetchWork(60);
}

TEST_F(FetchProgressTest, DisplayFailuresAreDropped) {
  progress_.FetchWorkBegin(100);
  window_.fail_display = true;
  state_.stop_requested = true;
  EXPECT_NO_THROW(progress_.FetchWork(50));
  EXPECT_EQ(window_.log, Log{"messages"});
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, IdleHandlesMessagesThenDisconnectsWhenStopped) {
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 0);
  // A click on Stop handled while the client waits takes effect at once.
  window_.on_messages = [&] { state_.stop_requested = true; };
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 1);
  EXPECT_EQ(window_.log, (Log{"messages", "messages"}));
}

TEST_F(FetchProgressTest, CountsBeyondTwoGibibytesShowRight) {
  progress_.FetchWorkBegin(6000000000);
  progress_.FetchWork(3000000000);
  EXPECT_EQ(window_.log[0], "position 50");
  EXPECT_EQ(window_.log[1], "panel 3:  3000.00 Mb of 6000.00 Mb");
}

TEST_F(FetchProgressTest, WritesSizesWithTheSeparatorOfTheMoment) {
  progress_.FetchWorkBegin(3000000);
  separator_ = ',';
  progress_.FetchWork(1500000);
  separator_ = '.';
  At(40);
  progress_.FetchWork(2500000);
  EXPECT_EQ(window_.Lines("panel 3:"), (Log{"panel 3:  1,50 Mb of 3,00 Mb", "panel 3:  2.50 Mb of 3.00 Mb"}));
}

// The display follows the eye, not every block: at most one update per 33 ms, and what was held
// back is shown by the next event once that time has passed.
TEST_F(FetchProgressTest, UpdatesAreHeldBackWithin33MsAndShownByTheNextEventAfter) {
  progress_.FetchWorkBegin(1000);
  progress_.FetchWork(100);
  At(10);
  progress_.FetchWork(200);
  At(32);
  progress_.FetchWork(300);
  progress_.Idle();
  EXPECT_EQ(window_.Lines("position"), Log{"position 10"});
  At(33);
  progress_.Idle();
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 30"}));
  At(40);
  progress_.FetchWork(400);
  At(66);
  progress_.FetchWork(500);
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 30", "position 50"}));
  EXPECT_EQ(window_.Lines("repaint").size(), 3u);
}

TEST_F(FetchProgressTest, TheEndOfABodyIsAlwaysShown) {
  progress_.FetchWorkBegin(1000);
  progress_.FetchWork(100);
  At(1);
  progress_.FetchWork(1000);
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 100"}));
}

TEST_F(FetchProgressTest, TheLastEventBeforeAStopIsAlwaysShown) {
  progress_.FetchWorkBegin(1000);
  progress_.FetchWork(100);
  At(1);
  progress_.FetchWork(200);
  state_.stop_requested = true;
  At(2);
  progress_.FetchWork(300);
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 30"}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, AStopSeenWhileWaitingShowsWhatWasHeldBackFirst) {
  progress_.FetchWorkBegin(1000);
  progress_.FetchWork(100);
  At(1);
  progress_.FetchWork(200);
  window_.on_messages = [&] { state_.stop_requested = true; };
  progress_.Idle();
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 20"}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, FlushShowsOnlyWhatWasHeldBack) {
  progress_.FetchWorkBegin(1000);
  progress_.FetchWork(100);
  progress_.Flush();
  EXPECT_EQ(window_.Lines("position"), Log{"position 10"});
  At(1);
  progress_.FetchWork(200);
  progress_.Flush();
  EXPECT_EQ(window_.Lines("position"), (Log{"position 10", "position 20"}));
}

// Every event runs the stop check; the queue is asked on an event at most every 4 ms, and on
// every idle event.
TEST_F(FetchProgressTest, MessagesAreHandledAtMostEvery4MsDuringABody) {
  progress_.FetchWorkBegin(0);
  progress_.FetchWork(1);
  At(3);
  state_.stop_requested = true;
  progress_.FetchWork(2);
  At(4);
  progress_.FetchWork(3);
  progress_.Idle();
  EXPECT_EQ(window_.log, (Log{"messages", "messages", "messages"}));
  EXPECT_EQ(http_.disconnects, 3);
}

}  // namespace
