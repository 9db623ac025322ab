#pragma once
// The end of the main window while download jobs run, decided and carried out in one place: a
// close waits until the outermost job has returned and its report has been answered; a log-off or
// shutdown is held off while any job runs (the shutdown block, with its reason) and refused; a
// session that ends all the same settles the files at once and the window goes once the jobs have
// unwound.
#include <optional>

#include "job/downloader.h"
#include "job/running_jobs.h"
#include "platform/ui/window_handle.h"
#include "platform/win32/shutdown_block.h"

class DeferredEnd {
 public:
  explicit DeferredEnd(const ui::WindowHandle& window) : window_(window) {}

  // WM_CLOSE: true when the window may go now; while a job runs the close is noted instead.
  bool CloseNow(const RunningJobs& jobs);
  // WM_QUERYENDSESSION: whether the session may end (no job runs).
  static bool SessionMayEnd(const RunningJobs& jobs) { return jobs.Empty(); }
  // WM_ENDSESSION; `ending` is its wParam.
  void SessionEnding(bool ending, Downloader& downloader);
  // Around each click's job: before its entry is made, and once the entry has gone. After the
  // outermost job a close asked for meanwhile is carried out, by the loop the click came from.
  void JobStarting(const RunningJobs& jobs);
  void JobOver(const RunningJobs& jobs);

  // Whether a close was asked for while a job runs.
  bool CloseRequested() const { return close_requested_; }

 private:
  const ui::WindowHandle& window_;
  bool close_requested_ = false;
  std::optional<ShutdownBlock> shutdown_block_;  // while a job runs
};
