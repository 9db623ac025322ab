// The one reader of whole numbers, and what the proxy port makes of a refusal. (The language
// setting's refusal, the default value, is tested with the setting.)
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "job/port_text.h"
#include "job/whole_number.h"
#include "platform/error.h"

namespace {

struct NumberCase {
  std::string text;
  std::optional<int> value;  // nothing: refused
};

class WholeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumber, ReadsTheClassicWay) {
  EXPECT_EQ(ReadWholeNumber(GetParam().text), GetParam().value) << "text: [" << GetParam().text << "]";
}

constexpr std::nullopt_t kRefused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumber,
    ::testing::Values(
        NumberCase{"8080", 8080}, NumberCase{"   80", 80}, NumberCase{"+80", 80}, NumberCase{"-1", -1},
        NumberCase{"00080", 80}, NumberCase{"0", 0}, NumberCase{"65536", 65536}, NumberCase{"$50", 80},
        NumberCase{"$1F", 31}, NumberCase{"0x1f", 31}, NumberCase{"0X1F", 31}, NumberCase{"-$10", -16},
        NumberCase{" +0x50", 80}, NumberCase{"2147483647", INT_MAX}, NumberCase{"-2147483648", INT_MIN},
        NumberCase{"$FFFFFFFF", -1}, NumberCase{"$abcdef", 0xabcdef},
        // Refused: empty or blank, blanks other than leading spaces, a lone sign or prefix, "x" without
        // its 0, other characters, overflow in either base.
        NumberCase{"", kRefused}, NumberCase{" ", kRefused}, NumberCase{"80 ", kRefused},
        NumberCase{"8 0", kRefused}, NumberCase{"\t80", kRefused}, NumberCase{"abc", kRefused},
        NumberCase{"+", kRefused}, NumberCase{"+-1", kRefused}, NumberCase{"--1", kRefused},
        NumberCase{"- 1", kRefused}, NumberCase{"$", kRefused}, NumberCase{"0x", kRefused},
        NumberCase{"x50", kRefused}, NumberCase{"X10", kRefused}, NumberCase{"0x-1", kRefused},
        NumberCase{"$G", kRefused}, NumberCase{"1e3", kRefused}, NumberCase{"80.0", kRefused},
        NumberCase{"1f", kRefused}, NumberCase{"2147483648", kRefused}, NumberCase{"-2147483649", kRefused},
        NumberCase{"$100000000", kRefused}, NumberCase{"99999999999999999999", kRefused}));

TEST(PortText, ARefusalNamesTheTextAsTyped) {
  EXPECT_EQ(ParsePortText(" $50"), 80);
  for (const std::string text : {"", "80 ", "x50"}) {
    try {
      ParsePortText(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

}  // namespace
