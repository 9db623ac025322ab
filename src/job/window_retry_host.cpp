#include "job/window_retry_host.h"

#include <exception>

// The display is best effort, as for every progress report.
void WindowRetryHost::ShowRetryWait(const RetryWait& wait) {
  job_.MoveTo(JobStep::Wait);
  try {
    window_.WaitingToRetry(wait);
  } catch (const std::exception&) {
  }
}

void WindowRetryHost::EndRetryWait(const RetryWait& wait) {
  job_.MoveTo(JobStep::Fetch);
  try {
    window_.Transferred(wait.held, wait.total);
  } catch (const std::exception&) {
  }
}
