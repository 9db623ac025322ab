/*
 * Works out a Retry-After wait. The value is read first as decimal delay seconds, saturating at
 * the int64_t maximum, and otherwise as one of the three HTTP date forms. Words splits a date into
 * pieces, and the word count picks the form. DaysFromCivil and ParseClock then turn it into Unix
 * seconds, which are measured against now_unix.
 */
#include "platform/http/retry_after.h"

#include <limits>
#include <vector>

#include "platform/http/http_response.h"

namespace {

// Splitting on '-' turns the RFC 850 "06-Nov-94" into three words; commas and repeated blanks
// yield no empty words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '-' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Exact, case-sensitive names give 1 to 12, and anything else gives 0.
int Month(const std::string& name) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (name == kMonths[i]) return i + 1;
  return 0;
}

// A small decimal of at most digits digits, or -1.
int Number(const std::string& text, size_t digits) {
  // Lengths are checked first; ParseLength's -1 for a non-digit passes through, so "0x" gives -1.
  if (text.empty() || text.size() > digits) return -1;
  int64_t v = ParseLength(text);
  return static_cast<int>(v);
}

// Days from 1970-01-01 to the given civil date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts March as the first month, so that a leap day falls at the end of the year. Tracing
  // 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080, giving 584388 + 135080 - 719468 =
  // 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool ParseClock(const std::string& text, int* h, int* m, int* s) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  *h = Number(text.substr(0, 2), 2);
  *m = Number(text.substr(3, 2), 2);
  *s = Number(text.substr(6, 2), 2);
  // A second of 60 is accepted for a leap second.
  return *h >= 0 && *h <= 23 && *m >= 0 && *m <= 59 && *s >= 0 && *s <= 60;
}

// delay-seconds (1*DIGIT). A number too big to hold is a wait longer than any we keep, not a value
// we fail to read: it stands at the largest one.
std::optional<int64_t> DelaySeconds(const std::string& text) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // Once past the maximum, v stays there, so "99999999999999999999" gives the largest int64_t.
    v = v > (kMost - d) / 10 ? kMost : v * 10 + d;
  }
  return v;
}

}  // namespace

std::optional<int64_t> ParseHttpDate(const std::string& text) {
  const std::vector<std::string> w = Words(text);
  int day, month, year, h, m, s;
  std::string clock;
  // Both IMF and RFC 850 dates give six words once commas and '-' split them. The weekday word is
  // not checked.
  if (w.size() == 6 && w[5] == "GMT") {  // Sun, 06 Nov 1994 08:49:37 GMT / Sunday, 06-Nov-94 08:49:37 GMT
    day = Number(w[1], 2);
    month = Month(w[2]);
    year = Number(w[3], 4);
    // A two-digit year below 70 is read as 20xx, otherwise as 19xx, so "94" gives 1994. Any length
    // other than 2 or 4 is invalid.
    if (w[3].size() == 2 && year >= 0) year += year < 70 ? 2000 : 1900;
    else if (w[3].size() != 4) year = -1;
    clock = w[4];
  } else if (w.size() == 5) {  // Sun Nov  6 08:49:37 1994
    // In the asctime form the month comes before the day, and a padded " 6" becomes the word "6".
    month = Month(w[1]);
    day = Number(w[2], 2);
    clock = w[3];
    year = w[4].size() == 4 ? Number(w[4], 4) : -1;
  } else {
    return std::nullopt;
  }
  // Years before 1970 are refused, so a parsed date is never negative.
  if (day < 1 || day > 31 || month == 0 || year < 1970 || !ParseClock(clock, &h, &m, &s)) return std::nullopt;
  // "Sun, 06 Nov 1994 08:49:37 GMT" gives 9075 days × 86400 + 31777 = 784111777.
  return DaysFromCivil(year, month, day) * 86400 + h * 3600 + m * 60 + s;
}

std::optional<int64_t> RetryAfterSeconds(const std::string& value, int64_t now_unix) {
  // Delay digits are tried first, so a value made only of digits is never read as a date.
  if (std::optional<int64_t> seconds = DelaySeconds(value)) return seconds;
  std::optional<int64_t> date = ParseHttpDate(value);
  if (!date) return std::nullopt;
  // A date already past gives 0 rather than a negative wait.
  return *date > now_unix ? *date - now_unix : 0;
}
