#include "platform/ui/taskbar_window.h"

namespace ui {

bool TaskbarWindow::Create(const std::string& title) {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  return CreateTopLevel({"QbTaskbarWindow"}, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, nullptr,
                        {x, y, x, y}, title.c_str());
}

void TaskbarWindow::ShowWith(int showCommand) {
  switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      mainHidden_ = true;
      ShowWindow(hwnd(), SW_SHOWMINNOACTIVE);
      break;
    default:
      ShowWindow(hwnd(), SW_SHOWNA);
      if (MainAlive()) ShowWindow(main_, SW_SHOWNORMAL);
      break;
  }
}

void TaskbarWindow::Minimise() { ShowWindow(hwnd(), SW_MINIMIZE); }

LRESULT TaskbarWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED && MainAlive() && IsWindowVisible(main_)) {
        mainHidden_ = true;
        ShowWindow(main_, SW_HIDE);
      } else if (wp == SIZE_RESTORED && mainHidden_ && MainAlive()) {
        mainHidden_ = false;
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
