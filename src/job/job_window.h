#pragma once
// What the download job needs of the main window. T_mainForm implements it; tests use a
// recording fake.
#include <string>

// The six controls whose enabled state makes the busy and idle states.
enum class JobControl { Start, SaveFolder, OpenLink, Format, Link, Stop };

enum class Answer { Yes, No, Closed };

// What the taskbar button shows of a fetch: nothing, a moving bar (no length known), a bar at a
// percentage, or a failure.
enum class TaskbarState { None, Indeterminate, Normal, Error };

class JobWindow {
 public:
  // The fields the job reads.
  virtual std::string LinkText() = 0;
  virtual std::string SaveFolder() = 0;
  virtual int FormatIndex() = 0;
  virtual bool ProxyTicked() = 0;
  virtual std::string ProxyServer() = 0;
  virtual std::string ProxyPort() = 0;

  virtual void SetControlEnabled(JobControl control, bool enabled) = 0;

  // Modal dialogs, centred on the screen: "Error" with the error icon and OK; and
  // "Information" with the information icon, Yes (default) and No (also Escape).
  virtual void ShowError(const std::string& text) = 0;
  virtual Answer AskYesNo(const std::string& text) = 0;

  // The status bar: panel 1 is the progress panel, panel 3 the transfer text.
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  // Repaints the whole status bar before returning.
  virtual void RepaintStatusBar() = 0;

  // The taskbar button's progress, where the system has one; percent counts for Normal and Error.
  virtual void SetTaskbarProgress(TaskbarState state, int percent) = 0;

  // Handles all pending window messages of the application, then returns.
  virtual void HandlePendingMessages() = 0;

  // The HWND (as void*) that owns windows the job starts, such as the encoder's; may be null.
  virtual void* OwnerWindow() { return nullptr; }

 protected:
  ~JobWindow() = default;
};
