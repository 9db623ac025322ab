#pragma once
// The end of the main window while download jobs run, decided and carried out in one place: a
// close waits until the outermost job has returned and its report has been answered; a log-off or
// shutdown is held off while any job runs (the shutdown block, with its reason) and refused; a
// session that ends all the same settles the files at once and the window goes once the jobs have
// unwound. The jobs' stack tells it when the first job begins and the last is over.
#include <optional>

#include "job/job.h"
#include "platform/ui/window_handle.h"
#include "platform/win32/shutdown_block.h"

class DeferredEnd final : public JobStack::Watcher {
 public:
  explicit DeferredEnd(const ui::WindowHandle& window) : window_(window) {}
  ~DeferredEnd() {
    if (jobs_) jobs_->Watch(nullptr);
  }
  DeferredEnd(const DeferredEnd&) = delete;
  DeferredEnd& operator=(const DeferredEnd&) = delete;

  // The jobs whose end it waits for (the window's job runner is made after the window).
  void Follow(JobStack& jobs) {
    jobs_ = &jobs;
    jobs_->Watch(this);
  }

  // WM_CLOSE: true when the window may go now; while a job runs the close is noted instead.
  bool CloseNow();
  // WM_QUERYENDSESSION: whether the session may end (no job runs).
  bool SessionMayEnd() const { return NoJob(); }
  // WM_ENDSESSION; `ending` is its wParam.
  void SessionEnding(bool ending);

  // Whether a close was asked for while a job runs.
  bool CloseRequested() const { return close_requested_; }

 private:
  // While any job runs, a log-off or shutdown waits, and the system says why.
  void FirstJobBegins() override;
  // After the outermost job a close asked for meanwhile is carried out, by the loop the click came from.
  void LastJobOver() override;

  bool NoJob() const { return !jobs_ || jobs_->Empty(); }

  const ui::WindowHandle& window_;
  JobStack* jobs_ = nullptr;
  bool close_requested_ = false;
  std::optional<ShutdownBlock> shutdown_block_;  // while a job runs
};
