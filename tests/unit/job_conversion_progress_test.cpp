/*
 * Checks what the window shows for encoder progress: ConversionText and ConversionPercent applied
 * to a format, a position, an optional duration and an ended-well flag. Times are in hundredths of
 * a second and shown truncated, for example 4299 as 0:42 and 19000 as 3:10. Hours appear only when
 * reached. The percent is truncated too (4200 of 19000 gives 22) and held at 99 until the run ends
 * well. A past-the-end position shows as the duration. Without a duration the text ends in "...",
 * and the percent is empty unless the run ended well.
 */
#include <gtest/gtest.h>

#include "job/conversion_progress.h"

namespace {

struct ShownCase {
  ConversionProgress progress;
  std::string text;
  std::optional<int> percent;
};

class ConversionShownTable : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ConversionShownTable, SaysHowFarTheEncoderIs) {
  EXPECT_EQ(ConversionText(GetParam().progress), GetParam().text);
  EXPECT_EQ(ConversionPercent(GetParam().progress), GetParam().percent);
}

constexpr OutputFormat kAvi = OutputFormat::Avi;
constexpr OutputFormat kMpeg = OutputFormat::Mpeg;

INSTANTIATE_TEST_SUITE_P(
    Shown, ConversionShownTable,
    ::testing::Values(ShownCase{{kAvi, 4200, 19000, false}, "Converting to AVI: 0:42 of 3:10", 22},
                      ShownCase{{kMpeg, 4299, 19000, false}, "Converting to MPEG: 0:42 of 3:10", 22},
                      ShownCase{{kAvi, 0, 19000, false}, "Converting to AVI: 0:00 of 3:10", 0},
                      // The whole length written is not yet an end made well.
                      ShownCase{{kAvi, 19000, 19000, false}, "Converting to AVI: 3:10 of 3:10", 99},
                      ShownCase{{kAvi, 18000, 19000, true}, "Converting to AVI: 3:10 of 3:10", 100},
                      ShownCase{{kAvi, 30000, 19000, false}, "Converting to AVI: 3:10 of 3:10", 99},
                      ShownCase{{kMpeg, 366100, 720000, false}, "Converting to MPEG: 1:01:01 of 2:00:00", 50},
                      ShownCase{{kAvi, 4200, std::nullopt, false}, "Converting to AVI...", std::nullopt},
                      ShownCase{{kMpeg, 0, std::nullopt, true}, "Converting to MPEG...", 100}));

}  // namespace
