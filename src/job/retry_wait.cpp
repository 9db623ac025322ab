/*
 * Formats a retry wait as the full status sentence or its short countdown end.
 */
#include "job/retry_wait.h"

#include "job/format_size.h"

std::string RetryWaitText(const RetryWait& wait, char decimal_separator) {
  std::string text = wait.what;
  // The position shows only once bytes are held, and the total only when known and above zero;
  // held 0 gives "Connection lost, retrying in 4 s (2 of 5)".
  if (wait.held > 0) {
    text += " at " + FormatSize(wait.held, decimal_separator);
    if (wait.total && *wait.total > 0) text += " of " + FormatSize(*wait.total, decimal_separator);
  }
  return text + ", retrying in " + std::to_string(wait.seconds) + " s (" + std::to_string(wait.number) + " of " +
         std::to_string(wait.of) + ")";
}

std::string RetryCountdownText(const RetryWait& wait) {
  return "Retrying in " + std::to_string(wait.seconds) + " s (" + std::to_string(wait.number) + " of " +
         std::to_string(wait.of) + ")";
}
