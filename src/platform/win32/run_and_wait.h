#pragma once
// Starts a program through the shell and waits for its end, handling the application's
// messages as soon as one arrives (and at least every 500 ms) so the window keeps answering.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/unique_handle.h"

struct RunAndWaitResult {
  bool started = false;
  bool wait_failed = false;
  bool ended = false;  // ended through End, not on its own
  uint32_t exit_code = 0;
  std::string error;  // the system's text when not started or the wait failed
};

// One run of a program. owner_window is the HWND that owns any shell window; the shell is told to
// show none, so a failure to start comes back here instead of in the shell's own message box.
class ShellRun {
 public:
  ShellRun(const std::string& file, const std::string& parameters, int show, void* owner_window);
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  // Whether there is a process to wait for (or to end).
  bool Running() const { return static_cast<bool>(process_); }
  // Waits for the end, handling the messages after every wait, the last one included; at once
  // when nothing was started.
  RunAndWaitResult Wait(const std::function<void()>& handle_messages);
  // Ends this run's process, and no other, and waits for its end; nothing once it has ended.
  // Called from inside the message handling of Wait.
  void End();

 private:
  RunAndWaitResult result_;
  KernelHandle process_;
};

// Starts file and waits for its end (ShellRun, when it need not be ended early).
RunAndWaitResult RunAndWait(const std::string& file, const std::string& parameters, int show,
                            void* owner_window, const std::function<void()>& handle_messages);
