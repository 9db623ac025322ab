#include "main/main_form_job_window.h"

#include <algorithm>
#include <climits>

#include "job/format_size.h"
#include "platform/ui/application.h"

namespace {

// The status bar's panels: 1 shows the percentage, 3 the transfer text.
constexpr int kTransferTextPanel = 3;
constexpr int kProgressMax = 100;

}  // namespace

FormJobWindow::FormJobWindow(const JobFormControls& form, Application& app, const FormServices& services)
    : form_(form), app_(app), services_(services) {}

std::string FormJobWindow::LinkText() { return form_.LinkAdvEdit.Text(); }
std::string FormJobWindow::SaveFolder() { return form_.SaveAdvDirectoryEdit.Text(); }
int FormJobWindow::FormatIndex() { return form_.AviALComboBox.CurSel(); }
bool FormJobWindow::ProxyTicked() { return form_.ProxyALCheckBox.Checked(); }
std::string FormJobWindow::ProxyServer() { return form_.ServerALEdit.Text(); }
std::string FormJobWindow::ProxyPort() { return form_.PortALEdit.Text(); }

void FormJobWindow::ShowError(const std::string& text) { services_.show_job_message(form_.hwnd(), text); }
Answer FormJobWindow::AskYesNo(const std::string& text) { return services_.ask_yes_no(form_.hwnd(), text); }

// The transfer text stays until the first progress of the new transfer.
void FormJobWindow::TransferStarting() {
  form_.MainStatusBar.SetProgressPosition(0);
  form_.MainStatusBar.SetProgressMax(kProgressMax);
}

void FormJobWindow::Busy() {
  SetBusy(true);
  ShowOnTaskbar(TBPF_INDETERMINATE, 0);  // until the first length is known
}

void FormJobWindow::Transferred(int64_t bytes, std::optional<int64_t> total) {
  const std::optional<int64_t> percent = total ? Percentage(bytes, *total) : std::nullopt;
  if (!percent) {
    ShowOnTaskbar(TBPF_INDETERMINATE, 0);  // the panels keep what they show
    return;
  }
  const char separator = services_.decimal_separator();
  const int position = static_cast<int>(std::clamp<int64_t>(*percent, INT_MIN, INT_MAX));
  form_.MainStatusBar.SetProgressPosition(position);
  ShowOnTaskbar(TBPF_NORMAL, position);
  form_.MainStatusBar.SetPanelText(kTransferTextPanel,
                                   "  " + FormatSize(bytes, separator) + " of " + FormatSize(*total, separator));
  form_.MainStatusBar.Repaint();  // drawn now: the fetch holds the message loop until its next event
}

void FormJobWindow::Idle() { SetBusy(false); }

void FormJobWindow::FetchCompleted() {
  form_.MainStatusBar.SetProgressPosition(kProgressMax);
  ShowOnTaskbar(TBPF_NORMAL, 100);
}

// The bar keeps its place; the taskbar button shows the transfer paused.
void FormJobWindow::WaitingToRetry(const RetryWait& wait) {
  form_.MainStatusBar.SetPanelText(kTransferTextPanel, RetryWaitText(wait, services_.decimal_separator()));
  form_.MainStatusBar.Repaint();
  const std::optional<int64_t> percent = wait.total ? Percentage(wait.held, *wait.total) : std::nullopt;
  ShowOnTaskbar(TBPF_PAUSED, percent ? static_cast<int>(std::clamp<int64_t>(*percent, 0, 100)) : 0);
}

bool FormJobWindow::CloseRequested() { return form_.CloseRequested(); }

// The failure shows on the taskbar until the window has shown its report (JobEnded).
void FormJobWindow::FetchFailed() { ShowOnTaskbar(TBPF_ERROR, 100); }

void FormJobWindow::Converting() { form_.StopButton.SetEnabled(true); }
void FormJobWindow::ConversionEnded() { form_.StopButton.SetEnabled(false); }

void FormJobWindow::JobEnded() { ShowOnTaskbar(TBPF_NOPROGRESS, 0); }

void FormJobWindow::HandlePendingMessages() { app_.HandlePendingMessages(); }
void* FormJobWindow::OwnerWindow() { return form_.hwnd(); }

void FormJobWindow::SetBusy(bool busy) { ShowBusy(form_.rows, busy); }

void FormJobWindow::ShowOnTaskbar(TBPFLAG state, int percent) {
  services_.taskbar_progress(app_.TaskbarWindow(), state, percent);
}
