#include "main/deferred_end.h"

bool DeferredEnd::CloseNow(const RunningJobs& jobs) {
  // A running job owns files and the window's state: the program ends after it returns and its
  // error, if any, has been answered.
  if (jobs.Empty()) return true;
  close_requested_ = true;
  return false;
}

void DeferredEnd::SessionEnding(bool ending, Downloader& downloader) {
  if (!ending || downloader.Jobs().Empty()) return;
  // The program may be ended as soon as this returns: the files are settled now. Should it live
  // on, the window goes once the jobs have unwound.
  downloader.EndSession();
  close_requested_ = true;
}

void DeferredEnd::JobStarting(const RunningJobs& jobs) {
  // While any job runs, a log-off or shutdown waits, and the system says why.
  if (jobs.Empty()) shutdown_block_.emplace(window_.hwnd(), L"Saving a video");
}

void DeferredEnd::JobOver(const RunningJobs& jobs) {
  if (!jobs.Empty()) return;
  shutdown_block_.reset();
  if (close_requested_ && window_.hwnd()) {
    close_requested_ = false;
    PostMessageA(window_.hwnd(), WM_CLOSE, 0, 0);
  }
}
