#pragma once
// The main window T_mainForm: every control of the window under its own name, the window's
// handlers, and what the download job needs of the window.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "job/downloader.h"
#include "job/job_window.h"
#include "main/layout.h"
#include "platform/ui/application.h"
#include "platform/ui/flat_button.h"
#include "platform/ui/flat_check_box.h"
#include "platform/ui/flat_combo_box.h"
#include "platform/ui/flat_edit.h"
#include "platform/ui/folder_edit.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "platform/ui/link_label.h"
#include "platform/ui/panel.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/rich_label.h"
#include "platform/ui/static_text.h"
#include "platform/ui/status_bar.h"
#include "versioninfo/u_versioninfo.h"

inline constexpr char kApplicationTitle[] = "Quelbrook";
inline constexpr char kVersionPrefix[] = "Version: ";
inline constexpr char kNoteRichText[] =
    "<b>Note:</b> if you get audio but no video, you might be missing an video codec ";

// The partner link's coin: 0 or 1 with equal odds, seeded from the high-resolution clock.
int PartnerCoin();

class T_mainForm : public JobWindow {
 public:
  // What tests replace; the defaults are the real ones.
  struct Options {
    int dpi = 0;                                 // 0: the system's
    HKEY settings_root = HKEY_CURRENT_USER;      // where the settings key lives
    std::function<int()> partner_coin = PartnerCoin;
    std::function<std::string()> documents_folder;  // empty: the shell's
    std::function<void(const std::string&)> open;   // empty: ShellOpen
    std::function<void(const std::string&)> show_error;  // the job's "Error" box
    std::function<Answer(const std::string&)> ask_yes_no;  // the job's "Information" question
    std::function<std::unique_ptr<Downloader>(JobWindow&)> make_downloader;
    bool quit_on_destroy = true;  // the main window ends the message loop when it goes
  };

  // Creates the window hidden with all its controls, then runs FormCreate (its failure is shown
  // by the standard error report; the window is made all the same).
  explicit T_mainForm(Application& app);
  T_mainForm(Application& app, Options options);
  ~T_mainForm();
  T_mainForm(const T_mainForm&) = delete;
  T_mainForm& operator=(const T_mainForm&) = delete;

  HWND hwnd() const { return hwnd_; }
  const Layout& layout() const { return layout_; }
  // Shows the window as the start request asks (a minimised start stays minimised).
  void Show(int show_command);
  // Whether the activation steps have run.
  bool Activated() const { return activated_; }
  int32_t LanguageValue() const { return language_; }
  const std::string& DocumentsFolderText() const { return documents_; }
  // Sets the outer height that gives the client height `designed` (at 96 dpi), keeping the
  // top-left corner and the width; on a minimised window it applies to the restored size.
  void SetClientHeight(int designed);

  // Handlers.
  void FormCreate();
  void FormActivate();
  void ProxyALCheckBoxClick();
  void SiteLabelClick();
  void ferbLabelClick();
  void qorLabelClick();
  void OpenLabelClick();
  void StartAdvToolButtonClick();
  void StopButtonClick();
  void ApplyVersionAndLanguage(int32_t language);

  // JobWindow.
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
  void HandlePendingMessages() override;
  // The encoder start request is owned by this window.
  void* OwnerWindow() override { return hwnd_; }

  // The controls, in nesting and creation order.
  ui::StatusBar MainStatusBar;
  ui::PictureButton StopButton;
  ui::Panel Panel1;
  ui::PictureBox LogoImage;
  ui::FlatButton StartAdvToolButton;
  ui::RichLabel SaveToHTMLabel;
  ui::RichLabel LinkHTMLabel;
  ui::RichLabel ExampleHTMLabel;
  ui::LinkLabel SiteLabel;
  ui::LinkLabel ferbLabel;
  ui::RichLabel NoteHTMLabel;
  ui::RichLabel SaveAsHTMLabel;
  ui::LinkLabel OpenLabel;
  ui::LinkLabel qorLabel;
  ui::FlatEdit LinkAdvEdit;
  ui::FlatEdit ExampleMemo;
  ui::FolderEdit SaveAdvDirectoryEdit;
  ui::FlatComboBox AviALComboBox;
  ui::FlatCheckBox ProxyALCheckBox;
  ui::StaticText ServerALStaticText;
  ui::FlatEdit ServerALEdit;
  ui::StaticText PortALStaticText;
  ui::FlatEdit PortALEdit;

  // The window of each control, by its place in the layout table.
  HWND ControlWindow(Ctl id) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void CreateWindowAndControls();
  void CreateControls();
  void MakeFonts();
  void LoadPictures();
  void OnActivate(WPARAM wp);
  void RunActivationOnce();
  void OnSize();
  void OnClose();
  // Runs a handler; what it throws goes to the standard error report.
  void Guard(const std::function<void()>& handler);

  Application& app_;
  Options options_;
  Layout layout_;
  HWND hwnd_ = nullptr;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;

  ui::Font window_font_;       // MS Sans Serif 11
  ui::Font window_bold_font_;  // MS Sans Serif 11 bold (the check box)
  ui::Font tahoma_;            // Tahoma 11
  ui::Font tahoma_small_;      // Tahoma 9
  ui::Font tahoma_bold_;       // Tahoma 11 bold (Start)
  ui::Font link_font_;         // Tahoma 11 bold underlined (the links)
  ui::Bitmap logo_, stop_, stop_grey_, dots_;

  std::unique_ptr<TVersionInfo> version_info_;
  std::unique_ptr<Downloader> downloader_;
  int32_t language_ = 10000;
  std::string documents_;
  bool activated_ = false;
  HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated
  int running_jobs_ = 0;
  bool close_requested_ = false;
};

// The program-wide reference to the main window, set from the moment its construction begins.
extern T_mainForm* _mainForm;
