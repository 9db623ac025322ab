/*
 * Adapts the main form to the job's JobWindow. Reads come straight from the form's fields, and
 * updates go to its controls and status bar. The dialogs and taskbar progress use the functions
 * passed in, when they are given, and otherwise use real message boxes and the taskbar button.
 */
#include "main/form_job_window.h"

#include "main/main_unit.h"
#include "main/message_box.h"
#include "main/question_dialog.h"

namespace {

// None, and any value outside the listed cases, maps to no progress shown.
TBPFLAG TaskbarFlag(TaskbarState state) {
  switch (state) {
    case TaskbarState::Indeterminate: return TBPF_INDETERMINATE;
    case TaskbarState::Normal: return TBPF_NORMAL;
    case TaskbarState::Error: return TBPF_ERROR;
    case TaskbarState::None: break;
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

FormJobWindow::FormJobWindow(T_mainForm& form, Application& app, std::function<void(const std::string&)> show_error,
                             std::function<Answer(const std::string&)> ask_yes_no,
                             std::function<void(TaskbarState, int)> taskbar_progress)
    : form_(form),
      app_(app),
      show_error_(std::move(show_error)),
      ask_yes_no_(std::move(ask_yes_no)),
      taskbar_progress_(std::move(taskbar_progress)) {}

std::string FormJobWindow::LinkText() { return form_.LinkAdvEdit.Text(); }
std::string FormJobWindow::SaveFolder() { return form_.SaveAdvDirectoryEdit.Text(); }
// This is the list's selection index, so the items AVI, MPEG and FLV give 0, 1 and 2 in the order
// of the layout's text.
int FormJobWindow::FormatIndex() { return form_.AviALComboBox.CurSel(); }
bool FormJobWindow::ProxyTicked() { return form_.ProxyALCheckBox.Checked(); }
std::string FormJobWindow::ProxyServer() { return form_.ServerALEdit.Text(); }
// The port is returned as raw text and is not converted here.
std::string FormJobWindow::ProxyPort() { return form_.PortALEdit.Text(); }

// Each JobControl is mapped to one named form member, and a value outside the six cases changes
// nothing.
void FormJobWindow::SetControlEnabled(JobControl control, bool enabled) {
  switch (control) {
    case JobControl::Start: form_.StartAdvToolButton.SetEnabled(enabled); break;
    case JobControl::SaveFolder: form_.SaveAdvDirectoryEdit.SetEnabled(enabled); break;  // its button follows
    case JobControl::OpenLink: form_.OpenLabel.SetEnabled(enabled); break;
    case JobControl::Format: form_.AviALComboBox.SetEnabled(enabled); break;
    case JobControl::Link: form_.LinkAdvEdit.SetEnabled(enabled); break;
    case JobControl::Stop: form_.StopButton.SetEnabled(enabled); break;
  }
}

void FormJobWindow::ShowError(const std::string& text) {
  // When a show_error function was given, only it runs; otherwise a screen-centred error box owned
  // by the form is shown.
  if (show_error_) return show_error_(text);
  CentredMessageBox(form_.hwnd(), text, "Error", MB_OK | MB_ICONERROR);
}

Answer FormJobWindow::AskYesNo(const std::string& text) {
  if (ask_yes_no_) return ask_yes_no_(text);
  return AskQuestion(form_.hwnd(), "Information", text);
}

void FormJobWindow::SetProgressMax(int max) { form_.MainStatusBar.SetProgressMax(max); }
void FormJobWindow::SetProgressPosition(int position) { form_.MainStatusBar.SetProgressPosition(position); }
void FormJobWindow::SetPanelText(int panel, const std::string& text) { form_.MainStatusBar.SetPanelText(panel, text); }
void FormJobWindow::RepaintStatusBar() { form_.MainStatusBar.Repaint(); }
void FormJobWindow::HandlePendingMessages() { app_.HandlePendingMessages(); }
void* FormJobWindow::OwnerWindow() { return form_.hwnd(); }

// This follows the same rule as the dialogs: the given function runs, or else the mapped flag goes
// to the application's taskbar window.
void FormJobWindow::SetTaskbarProgress(TaskbarState state, int percent) {
  if (taskbar_progress_) return taskbar_progress_(state, percent);
  taskbar_.Show(app_.TaskbarWindow(), TaskbarFlag(state), percent);
}
