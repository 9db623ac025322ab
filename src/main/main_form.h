#pragma once
// The main window T_mainForm: every control of the window under its own name and the window's
// handlers. Its rooms: main_form.cpp (the window itself: creation, activation and focus, sizes,
// closing), main_form_controls.cpp (the controls, made from the layout's list),
// main_form_handlers.cpp (the handlers, and each row's click bound to its own), main_form_job_window.*
// (what the download job sees of the window), deferred_end.* (a close or the session's end while
// jobs run), main_form_services.* (what the window uses of the world outside it).
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "job/downloader.h"
#include "job/job_window.h"
#include "main/control_table.h"
#include "main/deferred_end.h"
#include "main/layout.h"
#include "main/main_form_job_window.h"
#include "main/main_form_services.h"
#include "platform/ui/application.h"
#include "platform/ui/flat_button.h"
#include "platform/ui/flat_check_box.h"
#include "platform/ui/flat_combo_box.h"
#include "platform/ui/flat_edit.h"
#include "platform/ui/folder_edit.h"
#include "platform/ui/gdi.h"
#include "platform/ui/key_shortcuts.h"
#include "platform/ui/link_label.h"
#include "platform/ui/panel.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/rich_label.h"
#include "platform/ui/static_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/custom_window.h"
#include "versioninfo/u_versioninfo.h"

inline constexpr char kApplicationTitle[] = "Quelbrook";
inline constexpr char kVersionPrefix[] = "Version: ";

class T_mainForm : public ui::CustomWindow {
 public:
  // Creates the window hidden with all its controls, then runs FormCreate (its failure is shown
  // by the standard error report; the window is made all the same). When making the window or a
  // control fails, the window is destroyed before the error leaves the constructor.
  T_mainForm(Application& app, FormServices services);
  ~T_mainForm() override;

  // Shows the window as the start request asks (a minimised start stays minimised); unless
  // minimised, the activation steps run first, on the hidden window.
  void Show(int show_command);
  // Whether the activation steps have run.
  bool Activated() const { return activated_; }
  int32_t LanguageValue() const { return language_; }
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

  // The controls, one member for each row of the layout's list, in its order.
#define QUELBROOK_CONTROL_MEMBER(member, kind, ...) ui::kind member;
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CONTROL_MEMBER)
#undef QUELBROOK_CONTROL_MEMBER

  // Each control by its row of the layout, and its window.
  const ControlTable& Controls() const { return controls_; }
  HWND ControlWindow(ControlId id) const { return controls_[id].window->hwnd(); }

  // Whether a close was asked for while a job runs (it is carried out once the job has returned).
  bool CloseRequested() const { return end_.CloseRequested(); }
  // The window's end while jobs run, as the job's window asks it.
  const DeferredEnd& End() const { return end_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // main_form_controls.cpp
  void MakeFonts();
  HBITMAP Picture(int id);  // loaded on first use
  void CreateFrame();
  void CreateControls();
  template <class Control>
  void CreateControl(Control& control, ControlId id, std::vector<HWND>& below);
  // main_form_handlers.cpp: each row's click bound to its handler.
  void BindHandlers();
  // main_form.cpp
  ControlTable MakeControlTable();
  void OnActivate(WPARAM wp);
  void RestoreFocus();
  void RunActivationOnce();
  void OnSize();

  Application& app_;
  FormServices services_;
  DpiScaler scaler_;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;

  std::array<ui::Font, static_cast<size_t>(FontRole::Count)> fonts_;
  std::map<int, ui::Bitmap> pictures_;  // by resource id

  std::unique_ptr<TVersionInfo> version_info_;
  FormJobWindow job_window_;
  std::unique_ptr<Downloader> downloader_;
  int32_t language_ = 10000;
  bool activated_ = false;
  HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated
  DeferredEnd end_{*this};  // a close, a log-off or a shutdown while jobs run
  ui::KeyShortcuts shortcuts_;
  const ControlTable controls_ = MakeControlTable();
};

// The program-wide reference to the main window, set from the moment its construction begins.
extern T_mainForm* _mainForm;

// Makes the main window, shows it as the start request asks and runs the message loop until it is
// closed; the loop's exit code. When the window cannot be made, that failure is the standard error
// report and the result is 1.
int RunMainWindow(Application& app, int show_command, FormServices services);
