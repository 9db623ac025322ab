#include "job/format_size.h"

#include <cmath>

namespace {

int DigitCount(uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// v / 1,000,000 in hundredths. The quotient is first taken to 18 significant digits, then
// to two decimals; both steps round a dropped 5 up.
uint64_t MegaHundredths(uint64_t v) {
  // The quotient has as many significant digits as v; at most one digit beyond 18.
  if (DigitCount(v) > 18) v = (v / 10 + (v % 10 >= 5 ? 1 : 0)) * 10;
  return v / 10000 + (v % 10000 >= 5000 ? 1 : 0);
}

}  // namespace

std::string FormatSize(int64_t value, char decimal_separator) {
  if (value >= 1000000) {
    uint64_t hundredths = MegaHundredths(static_cast<uint64_t>(value));
    const unsigned cents = static_cast<unsigned>(hundredths % 100);
    const char decimals[] = {decimal_separator, static_cast<char>('0' + cents / 10),
                             static_cast<char>('0' + cents % 10), '\0'};
    return std::to_string(hundredths / 100) + decimals + " Mb";
  }
  if (value < 1024) return std::to_string(value) + " b";
  // v / 1024 is exact in decimal within 18 digits here, so only the half-up step remains.
  return std::to_string((value * 2 + 1024) / 2048) + " Kb";
}

std::optional<int64_t> Percentage(int64_t count, int64_t expected) {
  if (expected == 0) return std::nullopt;
  // Extended precision, so that exact halves such as 3 of 200 stay exact.
  long double percent = static_cast<long double>(count) / static_cast<long double>(expected) * 100.0L;
  if (!std::isfinite(percent) || std::fabs(percent) > 9.0e18L) return std::nullopt;
  return static_cast<int64_t>(std::nearbyintl(percent));
}
