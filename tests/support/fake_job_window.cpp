#include "fake_job_window.h"

#include "platform/error.h"

const char* ControlName(JobControl control) {
  switch (control) {
    case JobControl::Start: return "Start";
    case JobControl::SaveFolder: return "SaveFolder";
    case JobControl::OpenLink: return "OpenLink";
    case JobControl::Format: return "Format";
    case JobControl::Link: return "Link";
    case JobControl::Stop: return "Stop";
  }
  return "?";
}

void FakeJobWindow::SetControlEnabled(JobControl control, bool enabled) {
  log.push_back(std::string(enabled ? "enable " : "disable ") + ControlName(control));
}

void FakeJobWindow::ShowError(const std::string& text) { log.push_back("error: " + text); }

Answer FakeJobWindow::AskYesNo(const std::string& text) {
  log.push_back("ask: " + text);
  if (answers.empty()) return Answer::Yes;
  Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeJobWindow::SetProgressMax(int max) { log.push_back("max " + std::to_string(max)); }

void FakeJobWindow::SetProgressPosition(int position) {
  if (fail_display) throw Error("cannot draw");
  log.push_back("position " + std::to_string(position));
}

void FakeJobWindow::SetPanelText(int panel, const std::string& text) {
  if (fail_display) throw Error("cannot draw");
  log.push_back("panel " + std::to_string(panel) + ":" + text);
}

void FakeJobWindow::RepaintStatusBar() { log.push_back("repaint"); }

void FakeJobWindow::SetTaskbarProgress(TaskbarState state, int percent) {
  if (!log_taskbar) return;
  switch (state) {
    case TaskbarState::None: log.push_back("taskbar none"); break;
    case TaskbarState::Indeterminate: log.push_back("taskbar indeterminate"); break;
    case TaskbarState::Normal: log.push_back("taskbar normal " + std::to_string(percent)); break;
    case TaskbarState::Error: log.push_back("taskbar error " + std::to_string(percent)); break;
  }
}

void FakeJobWindow::HandlePendingMessages() {
  log.push_back("messages");
  if (on_messages) on_messages();
}

std::vector<std::string> FakeJobWindow::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<std::string> FakeJobWindow::Dialogs() const {
  std::vector<std::string> dialogs;
  for (const std::string& line : log)
    if (line.rfind("error: ", 0) == 0 || line.rfind("ask: ", 0) == 0) dialogs.push_back(line);
  return dialogs;
}
