#pragma once
// The retries of a job's fetch, told to its window and its job: a close of the window, the waits
// on the transfer display, the job's step Wait while one lasts. A count the fetch's display held back belongs to the try that ended: the
// wait's count, or the next try's, replaces it (see FetchProgress::EndTry).
#include "job/fetch_progress.h"
#include "job/job.h"
#include "job/job_window.h"
#include "job/retrying_fetch.h"

class WindowRetryHost final : public RetryHost {
 public:
  WindowRetryHost(JobWindow& window, FetchProgress& progress, Job& job)
      : window_(window), progress_(progress), job_(job) {}

  bool CloseRequested() override { return window_.CloseRequested(); }
  void HandlePendingMessages() override { window_.HandlePendingMessages(); }
  void TryEnded() override { progress_.EndTry(); }
  void ShowRetryWait(const RetryWait& wait) override;
  // The count shows again, where it stood, until the next try's first bytes.
  void EndRetryWait(const RetryWait& wait) override;

 private:
  JobWindow& window_;
  FetchProgress& progress_;
  Job& job_;
};
