#pragma once
// A wait before the next try of a download: what happened, where the download stands, and when
// and which try comes; and the text the transfer display shows for it.
#include <cstdint>
#include <optional>
#include <string>

struct RetryWait {
  std::string what;               // "Connection lost", "Server answered 503", ...
  int64_t held = 0;               // bytes of the video held
  std::optional<int64_t> total;   // its whole length, when known
  int64_t seconds = 0;            // until the next try, counted up
  int number = 0;                 // the next try's place in the row
  int of = 0;                     // the most tries in a row
};

// "Connection lost at 12.30 Mb of 40.00 Mb, retrying in 4 s (2 of 5)", in FormatSize units.
std::string RetryWaitText(const RetryWait& wait, char decimal_separator);
// Its end alone, where the whole sentence has no room: "Retrying in 4 s (2 of 5)".
std::string RetryCountdownText(const RetryWait& wait);
