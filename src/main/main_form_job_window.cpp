#include "main/main_form_job_window.h"

#include <algorithm>
#include <climits>

#include "job/format_size.h"
#include "main/layout.h"
#include "platform/ui/application.h"

namespace {

constexpr int kTransferTextPanel = PanelIndex(StatusPanel::Transfer);
constexpr int kProgressMax = 100;

std::string Percent(int position) { return std::to_string(position) + "%"; }

// The bar's middle: the percentage and what goes on, or the percentage alone where that has no room.
std::vector<std::string> Beside(int position, const std::string& what) {
  return {Percent(position) + " - " + what, Percent(position)};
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
  Bar().SetProgressCaption({});
  count_shown_ = false;
  rate_.Reset();
  left_.reset();
  rate_text_.clear();
  seconds_left_.reset();
  tips_updated_.reset();
  wait_text_.clear();
  transferring_ = true;
}

void FormJobWindow::Busy() {
  SetBusy(true);
  ShowOnTaskbar(TBPF_INDETERMINATE, 0);  // until the first length is known
}

void FormJobWindow::Gained(int64_t gained, std::optional<int64_t> left) {
  rate_.Add(gained, services_.clock());
  left_ = left;
}

void FormJobWindow::Transferred(int64_t bytes, std::optional<int64_t> total) {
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
  count_shown_ = true;
  Bar().SetProgressCaption(TransferCaption(Bar().ProgressPosition()));
  ShowOnTaskbar(TBPF_NORMAL, position);
  ShowTransferText({FormatSize(bytes, separator) + " of " + FormatSize(*total, separator)});
  Bar().Repaint();  // drawn now: the fetch holds the message loop until its next event
}

std::vector<std::string> FormJobWindow::TransferCaption(int position) const {
  if (!transferring_ || rate_text_.empty()) return {};
  std::vector<std::string> forms{Percent(position) + " - " + rate_text_};
  if (seconds_left_) forms.push_back(Percent(position) + " - " + TimeLeftText(*seconds_left_));
  forms.push_back(Percent(position));
  return forms;
}

void FormJobWindow::ShowTransferText(std::vector<std::string> forms) {
  transfer_text_ = forms;
  if (forms.empty()) forms.emplace_back();
  const std::string text = forms.front();
  forms.erase(forms.begin());
  Bar().SetPanelText(kTransferTextPanel, text, std::move(forms));
}

void FormJobWindow::ControlsIdle() { SetBusy(false); }

void FormJobWindow::FetchCompleted() {
  EndRetryText();
  transferring_ = false;
  wait_text_.clear();
  UpdateTips(true);
  Bar().SetProgressPosition(kProgressMax);
  Bar().SetProgressCaption({});
  ShowOnTaskbar(TBPF_NORMAL, 100);
}

// The bar keeps its place; the taskbar button shows the transfer paused.
void FormJobWindow::WaitingToRetry(const RetryWait& wait) {
  count_shown_ = false;
  wait_text_ = RetryWaitText(wait, services_.decimal_separator());
  UpdateTips(true);
  if (!text_before_wait_) text_before_wait_ = transfer_text_;
  ShowTransferText({wait_text_, RetryCountdownText(wait)});
  Bar().SetProgressCaption(Beside(Bar().ProgressPosition(), wait.what));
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
  Bar().SetProgressCaption({});
  ShowOnTaskbar(TBPF_ERROR, 100);
}

// A wait's text is over once the transfer goes on or the fetch ends; where no count replaces it,
// the text it covered comes back.
void FormJobWindow::EndRetryText() {
  if (!text_before_wait_) return;
  ShowTransferText(*text_before_wait_);
  text_before_wait_.reset();
  Bar().SetProgressCaption({});
  Bar().Repaint();
}

void FormJobWindow::Converting() { controls_.Get<ControlId::StopButton>().SetEnabled(true); }

// The share of the input written, or a moving bar while the encoder gives none.
void FormJobWindow::ConversionAdvanced(const ConversionProgress& progress) {
  ui::StatusBar& bar = Bar();
  if (!before_conversion_)
    before_conversion_ = TransferFigures{bar.ProgressPosition(), transfer_text_, taskbar_};
  const std::optional<int> percent = ConversionPercent(progress);
  bar.SetProgressMoving(!percent);
  if (percent) {
    bar.SetProgressPosition(*percent);
    bar.SetProgressCaption(Beside(bar.ProgressPosition(), ConversionStage(progress)));
    ShowOnTaskbar(TBPF_NORMAL, *percent);
  } else {
    ShowOnTaskbar(TBPF_INDETERMINATE, 0);
  }
  const std::string text = ConversionText(progress);
  const std::string figure = ConversionFigure(progress);
  // The stage is in the bar's middle: the times alone where the sentence has no room.
  ShowTransferText(figure.empty() ? std::vector<std::string>{text} : std::vector<std::string>{text, figure});
  bar.Repaint();
  SetTaskbarTooltip(text);
}

void FormJobWindow::ConversionEnded() {
  controls_.Get<ControlId::StopButton>().SetEnabled(false);
  if (!before_conversion_) return;
  ui::StatusBar& bar = Bar();
  bar.SetProgressMoving(false);
  bar.SetProgressPosition(before_conversion_->position);
  bar.SetProgressCaption({});
  ShowTransferText(before_conversion_->text);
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
  if (!wait_text_.empty()) return wait_text_;
  if (!transferring_) return "";
  return rate_.TextWithLeft(left_, services_.clock(), services_.decimal_separator());
}

void FormJobWindow::UpdateTips(bool now) {
  const auto at = services_.clock();
  if (!now && tips_updated_ && at - *tips_updated_ < std::chrono::seconds(1)) return;
  tips_updated_ = at;
  // The bar's middle follows the speed as often as the tips do: a time left that changed at
  // every block could not be read.
  rate_text_ = transferring_ ? rate_.TextWithLeft(left_, at, services_.decimal_separator()) : std::string();
  seconds_left_ = transferring_ ? rate_.SecondsLeft(left_, at) : std::nullopt;
  // A stall sends no count, yet the time left it brings shows.
  if (count_shown_ && transferring_ && wait_text_.empty())
    Bar().SetProgressCaption(TransferCaption(Bar().ProgressPosition()));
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
