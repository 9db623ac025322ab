// T_mainForm's handlers: creation, the one-time activation steps, the proxy box, the links, and
// Start and Stop. What a handler throws is the standard error report, at the boundary of the
// control or window whose message ran it.
#include <cstddef>

#include "main/language_setting.h"
#include "main/links.h"
#include "main/main_form.h"
#include "platform/ui/error_report.h"

namespace {

template <class Control>
void BindClick(Control& control, T_mainForm& form, void (T_mainForm::*handler)()) {
  control.onClick = [&form, handler] { (form.*handler)(); };
}
template <class Control>
void BindClick(Control&, T_mainForm&, std::nullptr_t) {}

}  // namespace

void T_mainForm::BindHandlers() {
#define QUELBROOK_BIND_CLICK(member, kind, handler, ...) BindClick(member, *this, handler);
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_BIND_CLICK)
#undef QUELBROOK_BIND_CLICK
}

void T_mainForm::FormCreate() {
  version_info_ = std::make_unique<TVersionInfo>(static_cast<void*>(GetModuleHandleA(nullptr)));
  ExampleMemo.SetText(SampleLink());
}

void T_mainForm::FormActivate() {
  const bool ferb = services_.partner_coin() == 1;
  qorLabel.SetVisible(!ferb);
  ferbLabel.SetVisible(ferb);

  SaveAdvDirectoryEdit.SetText(services_.documents_folder());
  ApplyVersionAndLanguage(ReadLanguage(services_.settings_root));
  SetClientHeight(design::kCompactClientHeight);
}

void T_mainForm::ApplyVersionAndLanguage(int32_t language) {
  language_ = language;
  // Without a version reader (no version resource) the designed caption and text stay.
  if (version_info_) {
    SetWindowTextA(hwnd(), version_info_->GetValue("ProductName").c_str());
    MainStatusBar.SetPanelText(PanelIndex(StatusPanel::Version),
                               kVersionPrefix + version_info_->GetValue("FileVersion"));
  }
  if (language_ != kDefaultLanguage)
    WriteRegInteger(kSettingsKey, kLanguageValueName, language_, services_.settings_root);
}

void T_mainForm::ProxyALCheckBoxClick() {
  const bool ticked = ProxyALCheckBox.Checked();
  SetClientHeight(ticked ? design::kProxyClientHeight : design::kCompactClientHeight);
  ServerALEdit.SetEnabled(ticked);
  PortALEdit.SetEnabled(ticked);
}

void T_mainForm::SiteLabelClick() { services_.open(kSiteAddress); }
void T_mainForm::ferbLabelClick() { services_.open(kPartnerAAddress); }
void T_mainForm::qorLabelClick() { services_.open(kPartnerBAddress); }
void T_mainForm::OpenLabelClick() { services_.open(SaveAdvDirectoryEdit.Text()); }

void T_mainForm::StartAdvToolButtonClick() {
  // Running from the click until the job's error report has been answered; nested jobs (one may
  // start during another's encoder wait) run too. The first job holds off a log-off, and once the
  // last is over a close asked for meanwhile is carried out (DeferredEnd).
  Job job(downloader_->Jobs());
  ui::Guarded([&] { downloader_->Run(job); });
  job_window_.JobEnded();
}

void T_mainForm::StopButtonClick() { downloader_->RequestStop(); }
