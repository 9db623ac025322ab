/*
 * Parameterized tests check which texts ParsePortText accepts and the value it returns, and that
 * every other text throws an Error naming the text. Accepted texts may have leading spaces, one
 * sign, leading zeros, a "$" or "0x"/"0X" hex prefix, and any value in the int range, including
 * ones outside the port range. A hex text is read as a 32-bit pattern, so "$FFFFFFFF" gives -1.
 */
#include <gtest/gtest.h>

#include <climits>

#include "job/port_text.h"
#include "platform/error.h"

namespace {

// One accepted input and the int it must yield.
struct PortCase {
  std::string text;
  int value;
};

class PortTextValid : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortTextValid, ReadsTheNumber) { EXPECT_EQ(ParsePortText(GetParam().text), GetParam().value); }

// "$50" and " +0x50" both give 80 because both are hex; "-$10" puts the sign before the prefix and
// gives -16.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PortTextValid,
    ::testing::Values(PortCase{"8080", 8080}, PortCase{"   80", 80}, PortCase{"+80", 80}, PortCase{"-1", -1},
                      PortCase{"00080", 80}, PortCase{"0", 0}, PortCase{"65536", 65536}, PortCase{"$50", 80},
                      PortCase{"0x1f", 31}, PortCase{"0X1F", 31}, PortCase{"-$10", -16},
                      PortCase{" +0x50", 80}, PortCase{"2147483647", INT_MAX},
                      PortCase{"-2147483648", INT_MIN}, PortCase{"$FFFFFFFF", -1}));

class PortTextRefused : public ::testing::TestWithParam<std::string> {};

TEST_P(PortTextRefused, NamesTheTextInTheError) {
  try {
    ParsePortText(GetParam());
    // Reached only when no Error was thrown.
    FAIL() << "accepted '" << GetParam() << "'";
  } catch (const Error& error) {
    // The whole message is compared, so the input must appear between single quotes with nothing
    // trimmed.
    EXPECT_EQ(std::string(error.what()), "'" + GetParam() + "' is not a valid integer value");
  }
}

// Refused texts include trailing or inner spaces, a leading tab, doubled signs, a bare prefix, a
// sign after the prefix, exponents, decimals, and values one past either end of the int range.
INSTANTIATE_TEST_SUITE_P(Texts, PortTextRefused,
                         ::testing::Values("", " ", "80 ", "8 0", "abc", "\t80", "+-1", "--1", "- 1", "+",
                                           "$", "0x", "x50", "0x-1", "$G", "1e3", "80.0", "2147483648",
                                           "-2147483649", "$100000000", "99999999999999999999"));

}  // namespace
