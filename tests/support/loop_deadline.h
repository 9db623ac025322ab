#pragma once
// A bound for a message loop that a test's own timer or posted message is meant to end (a
// modal box, the application's loop). When the loop is still running after the bound, every
// visible, enabled window of the thread is asked to close, which ends a modal box (its owner
// is disabled, so it is spared), and with post_quit a quit is posted for a plain loop. The
// test then fails on what it checks, and on fired(), instead of hanging.
#include <windows.h>

class LoopDeadline {
 public:
  explicit LoopDeadline(UINT ms = 15000, bool post_quit = false) {
    fired_ = false;
    post_quit_ = post_quit;
    timer_ = SetTimer(nullptr, 0, ms, &Expire);
  }
  ~LoopDeadline() { KillTimer(nullptr, timer_); }
  LoopDeadline(const LoopDeadline&) = delete;
  LoopDeadline& operator=(const LoopDeadline&) = delete;

  // Whether the bound passed before the loop ended.
  bool fired() const { return fired_; }

 private:
  static void CALLBACK Expire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    fired_ = true;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM) -> BOOL {
          if (IsWindowVisible(w) && IsWindowEnabled(w)) PostMessageA(w, WM_CLOSE, 0, 0);
          return TRUE;
        },
        0);
    if (post_quit_) PostQuitMessage(-1);
  }

  static inline bool fired_ = false;
  static inline bool post_quit_ = false;
  UINT_PTR timer_ = 0;
};
