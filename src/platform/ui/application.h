#pragma once
// The application object: title, the window that carries the taskbar button, message loop,
// handling pending messages, the standard error report. One per run, on the user-interface thread.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

// The error report's text: the message with a full stop appended when its last character sorts
// after "." (so "...abc" gets one, "...'", "...)" and "....": none).
std::string ErrorReportText(const std::string& message);

namespace ui {
class TaskbarWindow;
}

class Application {
 public:
  // What shows an error report; the default is a message box. Tests record instead.
  using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

  // Initialises COM for this thread (single-threaded apartment) and the common controls.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The caption of the error report and the text of the taskbar button.
  void SetTitle(const std::string& title);

  // The window whose keyboard navigation the loop handles and which owns the error report.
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

  // The standard error report: a box captioned with the title, error icon, OK.
  void ShowException(const std::exception& error);
  void ShowError(const std::string& message);
  void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }

 private:
  void Dispatch(MSG& msg);

  std::string title_;
  HWND main_window_ = nullptr;
  ErrorReporter reporter_;
  std::unique_ptr<ui::TaskbarWindow> taskbar_;
  bool com_initialised_ = false;
  int running_ = 0;  // Run's loops on the stack
  static constexpr ULONGLONG kLookEveryMs = 1000;
  ULONGLONG last_look_ = 0;  // GetTickCount64 of HandlePendingMessages' latest retrieval
};
