#include "main/main_form_job_window.h"

#include <algorithm>
#include <climits>

#include "job/format_size.h"
#include "platform/ui/application.h"

namespace {

// The status bar's panels: 1 shows the percentage, 3 the transfer text.
constexpr int kTransferTextPanel = 3;
constexpr int kProgressMax = 100;

// A panel text without the spaces that set it off from the panel's edge.
std::string Unpadded(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

FormJobWindow::FormJobWindow(const ui::WindowHandle& window, const ControlTable& controls, const DeferredEnd& end,
                             Application& app, const FormServices& services)
    : window_(window), controls_(controls), end_(end), app_(app), services_(services) {}

std::string FormJobWindow::LinkText() { return controls_.Get<ControlId::LinkAdvEdit>().Text(); }
std::string FormJobWindow::SaveFolder() { return controls_.Get<ControlId::SaveAdvDirectoryEdit>().Text(); }
int FormJobWindow::FormatIndex() { return controls_.Get<ControlId::AviALComboBox>().CurSel(); }
bool FormJobWindow::ProxyTicked() { return controls_.Get<ControlId::ProxyALCheckBox>().Checked(); }
std::string FormJobWindow::ProxyServer() { return controls_.Get<ControlId::ServerALEdit>().Text(); }
std::string FormJobWindow::ProxyPort() { return controls_.Get<ControlId::PortALEdit>().Text(); }

void FormJobWindow::ShowError(const std::string& text) { services_.show_job_message(window_.hwnd(), text); }
Answer FormJobWindow::AskYesNo(const std::string& text) { return services_.ask_yes_no(window_.hwnd(), text); }

// The transfer text stays until the first progress of the new transfer.
void FormJobWindow::TransferStarting() {
  Bar().SetProgressMoving(false);
  Bar().SetProgressPosition(0);
  Bar().SetProgressMax(kProgressMax);
  Bar().SetProgressTip([this] { return ProgressTip(); });
  rate_.Reset();
  total_.reset();
  wait_text_.clear();
  transferring_ = true;
}

void FormJobWindow::Busy() {
  SetBusy(true);
  ShowOnTaskbar(TBPF_INDETERMINATE, 0);  // until the first length is known
}

void FormJobWindow::Transferred(int64_t bytes, std::optional<int64_t> total) {
  rate_.Add(bytes, services_.clock());
  total_ = total;
  wait_text_.clear();
  UpdateTips(false);
  const std::optional<int64_t> percent = total ? Percentage(bytes, *total) : std::nullopt;
  if (!percent) {
    EndRetryText();
    ShowOnTaskbar(TBPF_INDETERMINATE, 0);  // the panels keep what they show
    return;
  }
  text_before_wait_.reset();
  const char separator = services_.decimal_separator();
  const int position = static_cast<int>(std::clamp<int64_t>(*percent, INT_MIN, INT_MAX));
  Bar().SetProgressPosition(position);
  ShowOnTaskbar(TBPF_NORMAL, position);
  Bar().SetPanelText(kTransferTextPanel,
                                   "  " + FormatSize(bytes, separator) + " of " + FormatSize(*total, separator));
  Bar().Repaint();  // drawn now: the fetch holds the message loop until its next event
}

void FormJobWindow::ControlsIdle() { SetBusy(false); }

void FormJobWindow::FetchCompleted() {
  EndRetryText();
  transferring_ = false;
  wait_text_.clear();
  UpdateTips(true);
  Bar().SetProgressPosition(kProgressMax);
  ShowOnTaskbar(TBPF_NORMAL, 100);
}

// The bar keeps its place; the taskbar button shows the transfer paused.
void FormJobWindow::WaitingToRetry(const RetryWait& wait) {
  wait_text_ = RetryWaitText(wait, services_.decimal_separator());
  UpdateTips(true);
  if (!text_before_wait_) text_before_wait_ = Bar().PanelText(kTransferTextPanel);
  Bar().SetPanelText(kTransferTextPanel, wait_text_);
  Bar().Repaint();
  const std::optional<int64_t> percent = wait.total ? Percentage(wait.held, *wait.total) : std::nullopt;
  ShowOnTaskbar(TBPF_PAUSED, percent ? static_cast<int>(std::clamp<int64_t>(*percent, 0, 100)) : 0);
}

bool FormJobWindow::CloseRequested() { return end_.CloseRequested(); }

// The failure shows on the taskbar until the window has shown its report (JobEnded).
void FormJobWindow::FetchFailed() {
  EndRetryText();
  transferring_ = false;
  wait_text_.clear();
  UpdateTips(true);
  ShowOnTaskbar(TBPF_ERROR, 100);
}

// A wait's text is over once the transfer goes on or the fetch ends; where no count replaces it,
// the text it covered comes back.
void FormJobWindow::EndRetryText() {
  if (!text_before_wait_) return;
  Bar().SetPanelText(kTransferTextPanel, *text_before_wait_);
  Bar().Repaint();
  text_before_wait_.reset();
}

void FormJobWindow::Converting() { controls_.Get<ControlId::StopButton>().SetEnabled(true); }

// The share of the input written, or a moving bar while the encoder gives none.
void FormJobWindow::ConversionAdvanced(const ConversionProgress& progress) {
  ui::StatusBar& bar = Bar();
  if (!before_conversion_)
    before_conversion_ = TransferFigures{bar.ProgressPosition(), bar.PanelText(kTransferTextPanel), taskbar_};
  const std::optional<int> percent = ConversionPercent(progress);
  bar.SetProgressMoving(!percent);
  if (percent) {
    bar.SetProgressPosition(*percent);
    ShowOnTaskbar(TBPF_NORMAL, *percent);
  } else {
    ShowOnTaskbar(TBPF_INDETERMINATE, 0);
  }
  const std::string text = ConversionText(progress);
  bar.SetPanelText(kTransferTextPanel, text);
  bar.Repaint();
  SetTaskbarTooltip(Unpadded(text));
}

void FormJobWindow::ConversionEnded() {
  controls_.Get<ControlId::StopButton>().SetEnabled(false);
  if (!before_conversion_) return;
  ui::StatusBar& bar = Bar();
  bar.SetProgressMoving(false);
  bar.SetProgressPosition(before_conversion_->position);
  bar.SetPanelText(kTransferTextPanel, before_conversion_->text);
  bar.Repaint();
  ShowOnTaskbar(before_conversion_->taskbar.state, before_conversion_->taskbar.percent);
  before_conversion_.reset();
  SetTaskbarTooltip("");
}

void FormJobWindow::JobEnded() {
  ShowOnTaskbar(TBPF_NOPROGRESS, 0);
  SetTaskbarTooltip("");
}

void FormJobWindow::HandlePendingMessages() {
  // A stall sends no progress, yet the speed it brings down should show.
  if (transferring_) UpdateTips(false);
  app_.HandlePendingMessages();
}

std::string FormJobWindow::ProgressTip() const {
  if (!wait_text_.empty()) return Unpadded(wait_text_);
  if (!transferring_) return "";
  return rate_.Text(total_, services_.clock(), services_.decimal_separator());
}

void FormJobWindow::UpdateTips(bool now) {
  const auto at = services_.clock();
  if (!now && tips_updated_ && at - *tips_updated_ < std::chrono::seconds(1)) return;
  tips_updated_ = at;
  Bar().UpdateProgressTip();
  SetTaskbarTooltip(ProgressTip());
}

void FormJobWindow::SetTaskbarTooltip(const std::string& text) {
  if (text == taskbar_tooltip_ || !services_.taskbar_tooltip) return;
  taskbar_tooltip_ = text;
  services_.taskbar_tooltip(app_.TaskbarWindow(), text);
}

void FormJobWindow::SetBusy(bool busy) { ShowBusy(controls_, busy); }

void FormJobWindow::ShowOnTaskbar(TBPFLAG state, int percent) {
  taskbar_ = {state, percent};
  services_.taskbar_progress(app_.TaskbarWindow(), state, percent);
}
