#pragma once
// The retries of a job's fetch, told to its window: the stop request, a close of the window, the
// waits on the transfer display.
#include "job/fetch_progress.h"
#include "job/job_window.h"
#include "job/retrying_fetch.h"

class WindowRetryHost final : public RetryHost {
 public:
  WindowRetryHost(JobWindow& window, ProgressState& state) : window_(window), state_(state) {}

  bool StopRequested() override { return state_.stop_requested; }
  bool CloseRequested() override { return window_.CloseRequested(); }
  void HandlePendingMessages() override { window_.HandlePendingMessages(); }
  void ShowRetryWait(const RetryWait& wait) override;
  // The count shows again, where it stood, until the next try's first bytes.
  void EndRetryWait(const RetryWait& wait) override;

 private:
  JobWindow& window_;
  ProgressState& state_;
};
