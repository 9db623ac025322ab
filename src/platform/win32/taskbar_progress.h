#pragma once
// A window's taskbar button as a progress display (ITaskbarList3, Windows 7 and later). Where the
// system has no such taskbar the calls do nothing; nothing here fails or throws.
#include <windows.h>
#include <shobjidl.h>

#include "platform/win32/com_ptr.h"

class TaskbarProgress {
 public:
  // state: TBPF_NOPROGRESS, TBPF_INDETERMINATE, TBPF_NORMAL, TBPF_ERROR or TBPF_PAUSED; percent
  // (0 to 100) is the bar's length for the last three. A call that changes nothing is skipped.
  // Needs COM on this thread; the taskbar is asked for on the first call.
  void Show(HWND window, TBPFLAG state, int percent);
  // Whether the system offers the taskbar progress (asks for it when not yet done).
  bool Available();

 private:
  ComPtr<ITaskbarList3> list_;
  bool asked_ = false;
  HWND window_ = nullptr;
  TBPFLAG state_ = TBPF_NOPROGRESS;
  int percent_ = -1;
};
