#include "main/message_box.h"

namespace {

// The hook of the box being shown on this thread; message boxes are modal, so one at a time
// per thread (a nested one waits for its own activation).
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK CentreOnActivate(int code, WPARAM wp, LPARAM lp) {
  const HHOOK hook = t_hook;
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wp);
    RECT r;
    GetWindowRect(box, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UnhookWindowsHookEx(hook);
    t_hook = nullptr;
    return 0;
  }
  return CallNextHookEx(hook, code, wp, lp);
}

}  // namespace

int CentredMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (!t_hook) t_hook = SetWindowsHookExA(WH_CBT, CentreOnActivate, nullptr, GetCurrentThreadId());
  const int result = MessageBoxA(owner, text.c_str(), caption.c_str(), type);
  if (t_hook) {  // the box never activated
    UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
  }
  return result;
}
