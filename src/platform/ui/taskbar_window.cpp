#include "platform/ui/taskbar_window.h"

#include "platform/win32/taskbar_progress.h"

namespace ui {

namespace {

// Sent by the shell to every window with a taskbar button once the button is made: first, and
// again after Explorer has restarted and made a new taskbar.
UINT ButtonCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarButtonCreated");
  return message;
}

}  // namespace

bool TaskbarWindow::Create(const std::string& title, HICON icon, HICON small_icon) {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  if (!CreateTopLevel({"QbTaskbarWindow", nullptr, icon, small_icon}, 0,
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, nullptr, {x, y, x, y},
                      title.c_str()))
    return false;
  // The class was registered by an earlier window with other icons: this one is told its own.
  if (icon && reinterpret_cast<HICON>(GetClassLongPtrA(hwnd(), GCLP_HICON)) != icon) SetIcons(icon, small_icon);
  // Run with raised rights, the program would not hear from the shell otherwise.
  if (ButtonCreatedMessage()) ChangeWindowMessageFilterEx(hwnd(), ButtonCreatedMessage(), MSGFLT_ALLOW, nullptr);
  return true;
}

bool StartsMinimised(int show_command) {
  return show_command == SW_SHOWMINIMIZED || show_command == SW_MINIMIZE || show_command == SW_SHOWMINNOACTIVE;
}

void TaskbarWindow::ShowWith(int show_command) {
  if (StartsMinimised(show_command)) {
    main_hidden_ = true;
    ShowWindow(hwnd(), SW_SHOWMINNOACTIVE);
    return;
  }
  ShowWindow(hwnd(), SW_SHOWNA);
  if (MainAlive()) ShowWindow(main_, SW_SHOWNORMAL);
}

void TaskbarWindow::SetIcons(HICON icon, HICON small_icon) {
  SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

void TaskbarWindow::Minimise() { ShowWindow(hwnd(), SW_MINIMIZE); }

LRESULT TaskbarWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == ButtonCreatedMessage() && msg != 0) {
    TaskbarProgress::TaskbarCreated();
    return 0;
  }
  switch (msg) {
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED && MainAlive() && IsWindowVisible(main_)) {
        main_hidden_ = true;
        ShowWindow(main_, SW_HIDE);
      } else if (wp == SIZE_RESTORED && main_hidden_ && MainAlive()) {
        main_hidden_ = false;
        ShowWindow(main_, SW_SHOWNORMAL);
        SetForegroundWindow(main_);
      }
      return 0;
    case WM_ACTIVATE:
      // A click on the taskbar button activates this window: the main window (or the box it shows)
      // takes over.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp) && MainAlive() && IsWindowVisible(main_)) {
        const HWND target = GetLastActivePopup(main_);
        if (IsWindowEnabled(target)) SetActiveWindow(target);
      }
      return 0;
    case WM_CLOSE:  // "Close window" on the taskbar button
      if (MainAlive()) PostMessageA(main_, WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefWindowProcA(hwnd(), msg, wp, lp);
  }
}

}  // namespace ui
