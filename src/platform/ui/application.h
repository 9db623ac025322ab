#pragma once
// The application object: title, message loop, handling pending messages, the standard error
// report and the executable's path. One per run, on the user-interface thread.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// The error report's text: the message with a full stop appended when its last character sorts
// after "." (so "...abc" gets one, "...'", "...)" and "....": none).
std::string ErrorReportText(const std::string& message);

class Application {
 public:
  // What shows an error report; the default is a message box. Tests record instead.
  using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

  // Initialises COM for this thread (single-threaded apartment) and the common controls.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }

  // The window whose keyboard navigation the loop handles and which owns the error report.
  void SetMainWindow(HWND window) { main_window_ = window; }
  HWND MainWindow() const { return main_window_; }

  // Handles messages until WM_QUIT; returns its exit code.
  int Run();
  // Handles every message waiting in the queue, then returns. A WM_QUIT found here is posted
  // again so that the outer loop still ends.
  void HandlePendingMessages();

  // The standard error report: a box captioned with the title, error icon, OK.
  void ShowException(const std::exception& error);
  void ShowError(const std::string& message);
  void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }

  // The full path of the running executable.
  static std::string ExeName();

 private:
  void Dispatch(MSG& msg);

  std::string title_;
  HWND main_window_ = nullptr;
  ErrorReporter reporter_;
  bool com_initialised_ = false;
};
