#pragma once
// The application object: title, the window that carries the taskbar button, message loop,
// handling pending messages, and the box that shows the standard error report
// (platform/ui/error_report.h). One per run, on the user-interface thread.
#include <windows.h>

#include <memory>
#include <string>

namespace ui {
class TaskbarWindow;
}

class Application {
 public:
  // Initialises COM for this thread (single-threaded apartment) and the common controls, and
  // shows the error report in a box of its own until it goes.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The caption of the error report and the text of the taskbar button.
  void SetTitle(const std::string& title);
  // The taskbar button's icons (not owned; they must outlive the application).
  void SetIcons(HICON icon, HICON small_icon);

  // The window whose keyboard navigation the loop handles and which owns the error report's box.
  void SetMainWindow(HWND window);
  HWND MainWindow() const { return main_window_; }

  // The window that carries the taskbar button (made on the first call; nullptr when it cannot
  // be made): the main window's owner, for taskbar progress and the like.
  HWND TaskbarWindow();
  // Shows the main window as the start request asks; a minimised start leaves it hidden behind
  // the minimised taskbar button until the user restores it.
  void ShowMainWindow(int show_command);
  // Minimises the program to its taskbar button; false when there is no taskbar window.
  bool Minimise();

  // Handles messages until WM_QUIT; returns its exit code.
  int Run();
  // Ends Run's loop with exit_code while it runs. Outside it nothing is asked, so a window made and
  // destroyed before the loop (or after it) leaves no quit request behind for a later one.
  void Quit(int exit_code);
  // Handles every message waiting in the queue, then returns; retrieves at least once a second
  // even from a queue that looks empty, so the window never counts as hung while a job calls
  // this. A WM_QUIT found here is posted again so that the outer loop still ends.
  void HandlePendingMessages();

 private:
  void Dispatch(MSG& msg);
  // The error report's box: captioned with the title, error icon, OK.
  void ShowErrorBox(const std::string& caption, const std::string& text) const;

  std::string title_;
  HICON icon_ = nullptr, small_icon_ = nullptr;
  HWND main_window_ = nullptr;
  std::unique_ptr<ui::TaskbarWindow> taskbar_;
  bool com_initialised_ = false;
  int running_ = 0;  // Run's loops on the stack
  static constexpr ULONGLONG kLookEveryMs = 1000;
  ULONGLONG last_look_ = 0;  // GetTickCount64 of HandlePendingMessages' latest retrieval
};
