#include "main/deferred_end.h"

bool DeferredEnd::CloseNow() {
  // A running job owns files and the window's state: the program ends after it returns and its
  // error, if any, has been answered.
  if (NoJob()) return true;
  close_requested_ = true;
  return false;
}

void DeferredEnd::SessionEnding(bool ending) {
  if (!ending || NoJob()) return;
  // The program may be ended as soon as this returns: the files are settled now. Should it live
  // on, the window goes once the jobs have unwound.
  jobs_->EndSession();
  close_requested_ = true;
}

void DeferredEnd::FirstJobBegins() { shutdown_block_.emplace(window_.hwnd(), L"Saving a video"); }

void DeferredEnd::LastJobOver() {
  shutdown_block_.reset();
  if (close_requested_ && window_.hwnd()) {
    close_requested_ = false;
    PostMessageA(window_.hwnd(), WM_CLOSE, 0, 0);
  }
}
