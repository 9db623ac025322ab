#pragma once
// A JobWindow that records every call, in order, as a line of text.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "job/job_window.h"

class FakeJobWindow : public JobWindow {
 public:
  std::string link;
  std::string folder;
  int format = 0;
  bool proxy_ticked = false;
  std::string proxy_server;
  std::string proxy_port;

  // Answers to the overwrite question, first first; Yes when none is left.
  std::deque<Answer> answers;
  // Runs inside every HandlePendingMessages, as the window's handlers would.
  std::function<void()> on_messages;
  // Makes the display calls fail, as a drawing failure would.
  bool fail_display = false;
  // Taskbar calls join the log ("taskbar normal 50"); off, they are not recorded.
  bool log_taskbar = false;

  std::vector<std::string> log;

  std::string LinkText() override { return link; }
  std::string SaveFolder() override { return folder; }
  int FormatIndex() override { return format; }
  bool ProxyTicked() override { return proxy_ticked; }
  std::string ProxyServer() override { return proxy_server; }
  std::string ProxyPort() override { return proxy_port; }

  void SetControlEnabled(JobControl control, bool enabled) override;
  void ShowError(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void SetPanelText(int panel, const std::string& text) override;
  void RepaintStatusBar() override;
  void SetTaskbarProgress(TaskbarState state, int percent) override;
  void HandlePendingMessages() override;

  // The logged lines that start with prefix.
  std::vector<std::string> Lines(const std::string& prefix) const;
  // The dialogs shown ("error: ...", "ask: ...").
  std::vector<std::string> Dialogs() const;
};

const char* ControlName(JobControl control);
