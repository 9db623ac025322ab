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
  FetchProgressTest() : client_(http_.Factory()()), progress_(window_, state_, *client_, '.') {}

  FakeJobWindow window_;
  ProgressState state_;
  FakeHttp http_;
  std::unique_ptr<HttpClient> client_;
  FetchProgress progress_;
};

TEST_F(FetchProgressTest, ShowsPercentageAndTransferTextThenHandlesMessages) {
  progress_.FetchWorkBegin(2100000);
  EXPECT_TRUE(window_.log.empty());
  EXPECT_EQ(state_.expected_size, 2100000);
  progress_.FetchWork(1536);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"position 0", "panel 3:  2 Kb of 2.10 Mb", "repaint", "messages"}));
  EXPECT_EQ(http_.disconnects, 0);
}

TEST_F(FetchProgressTest, BodyOfUnknownLengthChangesNothingButStillStops) {
  progress_.FetchWorkBegin(0);
  progress_.FetchWork(1000);
  state_.stop_requested = true;
  progress_.FetchWork(2000);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"messages", "messages"}));
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, DisconnectsBeforeHandlingMessagesOnEveryEventWhileStopped) {
  progress_.FetchWorkBegin(100);
  state_.stop_requested = true;
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 1); };
  progress_.FetchWork(50);
  window_.on_messages = [&] { EXPECT_EQ(http_.disconnects, 2); };
  progress_.FetchWork(60);
}

TEST_F(FetchProgressTest, DisplayFailuresAreDropped) {
  progress_.FetchWorkBegin(100);
  window_.fail_display = true;
  state_.stop_requested = true;
  EXPECT_NO_THROW(progress_.FetchWork(50));
  EXPECT_EQ(window_.log, std::vector<std::string>{"messages"});
  EXPECT_EQ(http_.disconnects, 1);
}

TEST_F(FetchProgressTest, IdleHandlesMessagesThenDisconnectsWhenStopped) {
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 0);
  // A click on Stop handled while the client waits takes effect at once.
  window_.on_messages = [&] { state_.stop_requested = true; };
  progress_.Idle();
  EXPECT_EQ(http_.disconnects, 1);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"messages", "messages"}));
}

TEST_F(FetchProgressTest, CountsBeyondTwoGibibytesShowRight) {
  progress_.FetchWorkBegin(6000000000);
  progress_.FetchWork(3000000000);
  EXPECT_EQ(window_.log[0], "position 50");
  EXPECT_EQ(window_.log[1], "panel 3:  3000.00 Mb of 6000.00 Mb");
}

}  // namespace
