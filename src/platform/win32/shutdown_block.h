#pragma once
// While it lives, the system shows the reason beside the window when a log-off or shutdown waits
// for it (Windows Vista and later).
#include <windows.h>

class ShutdownBlock {
 public:
  ShutdownBlock(HWND window, const wchar_t* reason);
  ShutdownBlock(const ShutdownBlock&) = delete;
  ShutdownBlock& operator=(const ShutdownBlock&) = delete;
  ~ShutdownBlock();

 private:
  HWND window_;
  bool made_;
};
