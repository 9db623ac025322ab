// What a continued fetch reads from an answer: Content-Range, strong ETags, Retry-After.
#include <gtest/gtest.h>

#include <limits>

#include "platform/http/http_ranges.h"
#include "platform/http/retry_after.h"

namespace {

// first, last and complete are -1 where the value gives no number for them; the unsatisfied form
// has only complete.
TEST(HttpRanges, ContentRangeIsReadStrictly) {
  struct Case {
    const char* value;
    bool valid;
    bool unsatisfied;
    int64_t first, last, complete;
  };
  // The unit is matched without case, and a complete length of * gives -1. The largest int64 is
  // taken as it is, one more fails. Also rejected: no numbers at all, last before first, missing
  // ends, signs, exponents, stray spaces, an equals sign, other units and a missing length.
  const Case cases[] = {
      {"bytes 0-99/100", true, false, 0, 99, 100},
      {"BYTES 5-5/6", true, false, 5, 5, 6},
      {"bytes 34464-199999/*", true, false, 34464, 199999, -1},
      {"bytes */200000", true, true, -1, -1, 200000},
      {"bytes 0-9223372036854775806/9223372036854775807", true, false, 0, 9223372036854775806, 9223372036854775807},
      {"bytes 0-1/9223372036854775808", false, false, -1, -1, -1},  // past 64 bits
      {"bytes */*", false, false, -1, -1, -1},
      {"bytes 9-5/10", false, false, -1, -1, -1},
      {"bytes 0-/10", false, false, -1, -1, -1},
      {"bytes -5/10", false, false, -1, -1, -1},
      {"bytes +1-5/10", false, false, -1, -1, -1},
      {"bytes 0-5/1e3", false, false, -1, -1, -1},
      {"bytes 0-5 /10", false, false, -1, -1, -1},
      {"bytes=0-5/10", false, false, -1, -1, -1},
      {"items 0-5/10", false, false, -1, -1, -1},
      {"bytes 0-5", false, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    std::optional<ContentRange> r = ParseContentRange(c.value);
    // ASSERT stops the test at the first case whose validity differs; the fields are checked only
    // for values that parsed.
    ASSERT_EQ(r.has_value(), c.valid) << c.value;
    if (!r) continue;
    EXPECT_EQ(r->unsatisfied, c.unsatisfied) << c.value;
    EXPECT_EQ(r->first, c.first) << c.value;
    EXPECT_EQ(r->last, c.last) << c.value;
    EXPECT_EQ(r->complete, c.complete) << c.value;
  }
}

TEST(HttpRanges, OnlyAStrongWellFormedEtagIsSentBack) {
  // A strong tag is quoted and may be empty; a weak W/ prefix, no quotes, or a space or CR inside
  // refuses it.
  EXPECT_TRUE(IsStrongEntityTag("\"abc-1\""));
  EXPECT_TRUE(IsStrongEntityTag("\"\""));
  EXPECT_FALSE(IsStrongEntityTag("W/\"abc\""));
  EXPECT_FALSE(IsStrongEntityTag("abc"));
  EXPECT_FALSE(IsStrongEntityTag("\"a\rb\""));
  EXPECT_FALSE(IsStrongEntityTag("\"a b\""));
  EXPECT_FALSE(IsStrongEntityTag(""));
}

TEST(HttpRanges, RetryAfterInSecondsOrAsADate) {
  const int64_t now = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
  // The IMF-fixdate, RFC 850 and asctime forms of one instant must give the same second count.
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), now);
  EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), now);
  EXPECT_EQ(ParseHttpDate("Sun Nov  6 08:49:37 1994"), now);
  // January and February, leap day included, in each form.
  EXPECT_EQ(ParseHttpDate("Thu, 29 Feb 2024 12:00:00 GMT"), 1709208000);
  EXPECT_EQ(ParseHttpDate("Thursday, 29-Feb-24 12:00:00 GMT"), 1709208000);
  EXPECT_EQ(ParseHttpDate("Thu Feb 29 12:00:00 2024"), 1709208000);
  EXPECT_EQ(ParseHttpDate("Wed, 01 Feb 2023 00:00:00 GMT"), 1675209600);
  EXPECT_EQ(ParseHttpDate("Sat, 31 Jan 2026 23:59:59 GMT"), 1769903999);
  // Only GMT is accepted, and a day or hour out of range refuses the whole date.
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 CET"), std::nullopt);
  EXPECT_EQ(ParseHttpDate("Sun, 32 Nov 1994 08:49:37 GMT"), std::nullopt);
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 25:49:37 GMT"), std::nullopt);
  EXPECT_EQ(RetryAfterSeconds("120", now), 120);
  // 08:51:37 is two minutes after now, 08:49:37, so the delay is 120 s; a date already past gives
  // 0, not a negative delay.
  EXPECT_EQ(RetryAfterSeconds("Sun, 06 Nov 1994 08:51:37 GMT", now), 120);
  EXPECT_EQ(RetryAfterSeconds("Sun, 06 Nov 1994 08:00:00 GMT", now), 0);
  EXPECT_EQ(RetryAfterSeconds("-5", now), std::nullopt);
  // A delay too big to hold is the longest there is, whatever its leading zeros.
  EXPECT_EQ(RetryAfterSeconds("99999999999999999999", now), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RetryAfterSeconds("9223372036854775808", now), std::numeric_limits<int64_t>::max());
  // Leading zeros don't count toward overflow: twenty-three digits still read as 120.
  EXPECT_EQ(RetryAfterSeconds("00000000000000000000120", now), 120);
  EXPECT_EQ(RetryAfterSeconds("", now), std::nullopt);
}

}  // namespace
