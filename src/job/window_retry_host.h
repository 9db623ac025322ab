#pragma once
// The retries of a job's fetch, told to its window: a close of the window, the waits on the
// transfer display.
#include "job/job_window.h"
#include "job/retrying_fetch.h"

class WindowRetryHost final : public RetryHost {
 public:
  explicit WindowRetryHost(JobWindow& window) : window_(window) {}

  bool CloseRequested() override { return window_.CloseRequested(); }
  void HandlePendingMessages() override { window_.HandlePendingMessages(); }
  void ShowRetryWait(const RetryWait& wait) override;
  // The count shows again, where it stood, until the next try's first bytes.
  void EndRetryWait(const RetryWait& wait) override;

 private:
  JobWindow& window_;
};
