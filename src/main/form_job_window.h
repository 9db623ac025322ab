#pragma once
// What the download job sees of the main window (JobWindow): the fields it reads, the six
// controls of the busy state, its two dialogs, the status bar and the handling of pending messages.
#include <functional>
#include <string>

#include "job/job_window.h"
#include "platform/win32/taskbar_progress.h"

class Application;
class T_mainForm;

class FormJobWindow final : public JobWindow {
 public:
  // Empty functions: the real dialogs.
  FormJobWindow(T_mainForm& form, Application& app, std::function<void(const std::string&)> show_error,
                std::function<Answer(const std::string&)> ask_yes_no,
                std::function<void(TaskbarState, int)> taskbar_progress);

  std::string LinkText() override;
  std::string SaveFolder() override;
  int FormatIndex() override;
  bool ProxyTicked() override;
  std::string ProxyServer() override;
  std::string ProxyPort() override;
  void SetControlEnabled(JobControl control, bool enabled) override;
  void ShowError(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void SetPanelText(int panel, const std::string& text) override;
  void RepaintStatusBar() override;
  // On the button of the application's taskbar window.
  void SetTaskbarProgress(TaskbarState state, int percent) override;
  void HandlePendingMessages() override;
  // The encoder start request is owned by the main window.
  void* OwnerWindow() override;

 private:
  T_mainForm& form_;
  Application& app_;
  std::function<void(const std::string&)> show_error_;
  std::function<Answer(const std::string&)> ask_yes_no_;
  std::function<void(TaskbarState, int)> taskbar_progress_;
  TaskbarProgress taskbar_;
};
