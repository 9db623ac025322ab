// T_mainForm's handlers: creation, the one-time activation steps, the proxy box, the links, and
// Start and Stop. What a handler throws is the standard error report, at the boundary of the
// control or window whose message ran it.
#include "main/language_setting.h"
#include "main/links.h"
#include "main/main_form.h"
#include "platform/ui/error_report.h"

void T_mainForm::BindHandlers() {
  StartAdvToolButton.onClick = [this] { StartAdvToolButtonClick(); };
  StopButton.onClick = [this] { StopButtonClick(); };
  SiteLabel.onClick = [this] { SiteLabelClick(); };
  ferbLabel.onClick = [this] { ferbLabelClick(); };
  OpenLabel.onClick = [this] { OpenLabelClick(); };
  qorLabel.onClick = [this] { qorLabelClick(); };
  ProxyALCheckBox.onClick = [this] { ProxyALCheckBoxClick(); };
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
    MainStatusBar.SetPanelText(0, kVersionPrefix + version_info_->GetValue("FileVersion"));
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
  {
    // While any job runs, a log-off or shutdown waits, and the system says why.
    if (downloader_->Jobs().Empty()) shutdown_block_.emplace(hwnd(), L"Saving a video");
    // Counted from the click until the job's error report has been answered; nested jobs (one
    // may start during another's encoder wait) count too.
    RunningJobs::Entry job = downloader_->Jobs().Begin();
    ui::Guarded([&] { downloader_->Run(job); });
    job_window_.JobEnded();
  }
  if (downloader_->Jobs().Empty()) shutdown_block_.reset();
  // A close request made meanwhile is carried out once the outermost job is over, by the loop
  // this click came from.
  if (close_requested_ && downloader_->Jobs().Empty() && hwnd()) {
    close_requested_ = false;
    PostMessageA(hwnd(), WM_CLOSE, 0, 0);
  }
}

void T_mainForm::StopButtonClick() { downloader_->RequestStop(); }
