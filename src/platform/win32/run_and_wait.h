#pragma once
// Starts a program through the shell and waits for its end, handling the application's
// messages as soon as one arrives (and at least every 500 ms) so the window keeps answering.
#include <cstdint>
#include <functional>
#include <string>

struct RunAndWaitResult {
  bool started = false;
  bool wait_failed = false;
  bool ended = false;  // ended through *end, not on its own
  uint32_t exit_code = 0;
  std::string error;  // the system's text when not started or the wait failed
};

// owner_window is the HWND that owns any shell window; the shell is told to show none, so
// a failure to start comes back here instead of in the shell's own message box.
// While the process runs, *end (when given) holds a call that ends that process, and only it,
// and waits for its end; it is emptied again before RunAndWait returns.
RunAndWaitResult RunAndWait(const std::string& file, const std::string& parameters, int show,
                            void* owner_window, const std::function<void()>& handle_messages,
                            std::function<void()>* end = nullptr);
