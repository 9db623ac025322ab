#pragma once
// How the download job's moments show in the main window: the six controls of the busy and idle
// states, the status bar's progress panel and transfer text, and the taskbar button. Every
// taskbar state of a job is set here. The transfer panel holds the figure (the count, the
// conversion's times, a retry's countdown); the bar's middle the stage beside the percentage
// (the time left, the encoder, what broke off); the progress panel's tooltip and accessible
// description (and the taskbar button's tooltip) the whole sentence: the speed and time left, or
// what a retry waits for.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "job/job_window.h"
#include "job/transfer_rate.h"
#include "main/control_table.h"
#include "main/deferred_end.h"
#include "main/main_form_services.h"
#include "platform/ui/flat_check_box.h"
#include "platform/ui/flat_combo_box.h"
#include "platform/ui/flat_edit.h"
#include "platform/ui/folder_edit.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/status_bar.h"

class Application;

class FormJobWindow final : public JobWindow {
 public:
  // What of the main window the job reads and shows its moments in, handed over by the window:
  // window (the owner of the job's dialogs), its controls by their rows, and its deferred end; all
  // kept by reference, and read only once the window is made. The dialogs, the taskbar button (the
  // application's taskbar window's) and the decimal separator are the services' (kept by
  // reference: they outlive this window).
  FormJobWindow(const ui::WindowHandle& window, const ControlTable& controls, const DeferredEnd& end,
                Application& app, const FormServices& services);

  std::string LinkText() override;
  std::string SaveFolder() override;
  int FormatIndex() override;
  bool ProxyTicked() override;
  std::string ProxyServer() override;
  std::string ProxyPort() override;
  void ShowError(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;

  void TransferStarting() override;
  void Busy() override;
  void Transferred(int64_t bytes, std::optional<int64_t> total) override;
  void ControlsIdle() override;
  void Gained(int64_t gained, std::optional<int64_t> left) override;
  void FetchCompleted() override;
  void FetchFailed() override;
  void WaitingToRetry(const RetryWait& wait) override;
  bool CloseRequested() override;
  void Converting() override;
  void ConversionAdvanced(const ConversionProgress& progress) override;
  void ConversionEnded() override;
  // The click's job has returned and its report, if it had one, has been answered.
  void JobEnded();

  void HandlePendingMessages() override;

 private:
  void SetBusy(bool busy);
  void ShowOnTaskbar(TBPFLAG state, int percent);
  void EndRetryText();
  // The transfer panel's text (with shorter forms; none: empty), kept to be shown again after a
  // wait or a conversion.
  void ShowTransferText(std::vector<std::string> forms);
  // The bar's middle while bytes arrive: the percentage and the time left, as room allows.
  std::vector<std::string> TransferCaption(int position) const;
  // The progress panel's tooltip now: the speed while bytes arrive, the wait's text during one.
  std::string ProgressTip() const;
  // The taskbar button's tooltip follows the panel's, at most once a second unless `now`.
  void UpdateTips(bool now);
  void SetTaskbarTooltip(const std::string& text);

  // The controls the job's moments show in.
  ui::StatusBar& Bar() const { return controls_.Get<ControlId::MainStatusBar>(); }

  const ui::WindowHandle& window_;
  const ControlTable& controls_;
  const DeferredEnd& end_;
  Application& app_;
  const FormServices& services_;
  std::vector<std::string> transfer_text_;                      // as shown, longest form first
  std::optional<std::vector<std::string>> text_before_wait_;  // the transfer text a wait's covers

  struct TaskbarShown {
    TBPFLAG state = TBPF_NOPROGRESS;
    int percent = 0;
  };
  TaskbarShown taskbar_;
  // What the transfer left on the panels, shown again once the encoder has ended.
  struct TransferFigures {
    int position;
    std::vector<std::string> text;
    TaskbarShown taskbar;
  };
  std::optional<TransferFigures> before_conversion_;

  TransferRate rate_;
  bool transferring_ = false;  // bytes may arrive: the tooltip tells the speed
  bool count_shown_ = false;   // the bar shows the transfer's count: its middle the time left
  std::optional<int64_t> left_;     // bytes still to come, when known
  std::string rate_text_;           // the speed and time left as last shown (once a second)
  std::optional<int64_t> seconds_left_;
  std::string wait_text_;      // while a retry waits
  std::optional<std::chrono::steady_clock::time_point> tips_updated_;
  std::string taskbar_tooltip_;
};
