#include "main/centred_message_box.h"

#include "platform/ui/centre_on_screen.h"

namespace {

// A system message box is not our window: a hook on its activation is the one place to move it.
// The hook of the box being shown on this thread; message boxes are modal, so one at a time
// per thread (a nested one waits for its own activation).
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK CentreOnActivate(int code, WPARAM wp, LPARAM lp) {
  const HHOOK hook = t_hook;
  if (code == HCBT_ACTIVATE) {
    ui::CentreOnScreen(reinterpret_cast<HWND>(wp));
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
