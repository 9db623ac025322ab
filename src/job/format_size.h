#pragma once
// The size texts of the transfer display and the progress percentage.
#include <cstdint>
#include <optional>
#include <string>

// Below 1024: "<v> b"; up to 999,999: whole units of 1024, "<n> Kb"; from 1,000,000: units
// of 1,000,000 with two decimals, "<n.nn> Mb". Rounding is decimal, half up.
std::string FormatSize(int64_t value, char decimal_separator);

// count / expected * 100, an exact half going to the even neighbour; nothing when expected
// is 0 (the division fails).
std::optional<int64_t> Percentage(int64_t count, int64_t expected);
