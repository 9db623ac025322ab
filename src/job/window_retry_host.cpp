#include "job/window_retry_host.h"

#include <exception>

// The display is best effort, as for every progress report.
void WindowRetryHost::ShowRetryWait(const RetryWait& wait) {
  try {
    window_.WaitingToRetry(wait);
  } catch (const std::exception&) {
  }
}

void WindowRetryHost::EndRetryWait(const RetryWait& wait) {
  try {
    window_.Transferred(wait.held, wait.total);
  } catch (const std::exception&) {
  }
}
