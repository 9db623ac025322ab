#include "platform/ui/application.h"

#include <commctrl.h>
#include <objbase.h>

#include "platform/ui/error_report.h"
#include "platform/ui/key_shortcuts.h"
#include "platform/ui/taskbar_window.h"

Application::Application() {
  com_initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  ui::SetErrorReportCaption(title_);
  ui::SetErrorReporter([this](const std::string& caption, const std::string& text) { ShowErrorBox(caption, text); });
}

Application::~Application() {
  taskbar_.reset();
  ui::SetErrorReporter(nullptr);
  if (com_initialised_) CoUninitialize();
}

void Application::Dispatch(MSG& msg) {
  if (ui::HandleKeyShortcut(msg)) return;
  // The main window is no dialog, but IsDialogMessage gives it the dialog keyboard walk
  // (Tab, Shift+Tab) over its WS_TABSTOP controls. Only keys concern it: anything else it would
  // dispatch as below, after asking the system whose window the message is for.
  const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  if (key && main_window_ && IsWindow(main_window_) && IsDialogMessageA(main_window_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int Application::Run() {
  ++running_;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    Dispatch(msg);
  }
  --running_;
  return static_cast<int>(msg.wParam);
}

void Application::Quit(int exit_code) {
  if (running_ > 0) PostQuitMessage(exit_code);
}

void Application::HandlePendingMessages() {
  // Called often during a download (the job asks at most every 4 ms): asking whether anything
  // waits is much cheaper than an empty PeekMessage (which, under Wine, also polls the display
  // connection). Yet Windows counts a window hung once its thread has retrieved no message for
  // 5 s (what screen readers and Task Manager ask), so however quiet the queue is, it is looked
  // at once a second.
  const ULONGLONG now = GetTickCount64();
  if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 && now - last_look_ < kLookEveryMs) return;
  last_look_ = now;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Application::ShowErrorBox(const std::string& caption, const std::string& text) const {
  HWND owner = main_window_ && IsWindow(main_window_) ? main_window_ : nullptr;
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  ui::SetErrorReportCaption(title_);
  if (taskbar_) SetWindowTextA(taskbar_->hwnd(), title_.c_str());
}

void Application::SetIcons(HICON icon, HICON small_icon) {
  icon_ = icon;
  small_icon_ = small_icon;
  // Made already: told now. (Made later, it takes them as its class's, with no message to redraw.)
  if (taskbar_) taskbar_->SetIcons(icon, small_icon);
}

void Application::SetMainWindow(HWND window) {
  main_window_ = window;
  if (taskbar_) taskbar_->SetMainWindow(window);
}

HWND Application::TaskbarWindow() {
  if (!taskbar_) {
    auto window = std::make_unique<ui::TaskbarWindow>();
    if (!window->Create(title_, icon_, small_icon_)) return nullptr;
    window->SetMainWindow(main_window_);
    taskbar_ = std::move(window);
  }
  return taskbar_->hwnd();
}

void Application::ShowMainWindow(int show_command) {
  if (TaskbarWindow()) {
    taskbar_->ShowWith(show_command);
  } else if (main_window_) {
    ShowWindow(main_window_, show_command);
  }
  if (main_window_) UpdateWindow(main_window_);
}

bool Application::Minimise() {
  if (!taskbar_) return false;
  taskbar_->Minimise();
  return true;
}
