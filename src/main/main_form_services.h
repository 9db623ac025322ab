#pragma once
// What the main window uses of the world outside it: the screen's DPI, the settings' registry
// root, the partner coin, the documents folder, the shell, the job's two dialogs, the taskbar
// button, the decimal separator and the download job. MakeRealFormServices gives
// the system's; tests replace single members of it.
#include <windows.h>
#include <shobjidl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "job/downloader.h"
#include "job/job_window.h"

struct FormServices {
  int dpi = 0;  // logical pixels per inch the layout is scaled to
  HKEY settings_root = HKEY_CURRENT_USER;  // where the settings key lives
  std::function<int()> partner_coin;       // 0 or 1: which partner link shows
  std::function<std::string()> documents_folder;
  std::function<void(const std::string& target)> open;  // an address or folder, with its program
  // The job's own "Error" box, which shows the job's text as it is (a refused link, a file another
  // job uses), and its "Information" question; both owned by the main window and centred on the
  // screen. Not the standard error report (platform/ui/error_report.h), which a thrown Error gets.
  std::function<void(HWND owner, const std::string& text)> show_job_message;
  std::function<Answer(HWND owner, const std::string& text)> ask_yes_no;
  // The progress state of the taskbar button of `window`.
  std::function<void(HWND window, TBPFLAG state, int percent)> taskbar_progress;
  // The tooltip of the taskbar button of `window` ("" for the window's title).
  std::function<void(HWND window, const std::string& text)> taskbar_tooltip;
  // The time the transfer's speed is measured on.
  std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
  // The user's decimal separator, as it is at each call.
  std::function<char()> decimal_separator;
  // The download job, talking to the window through `window`.
  std::function<std::unique_ptr<Downloader>(JobWindow& window)> make_downloader;
};

// The system's: the screen's DPI, the current user's registry, a coin from the high-resolution
// clock, the shell, the job's real dialogs, ITaskbarList3, the user's locale, and a job with MakeRealServices.
FormServices MakeRealFormServices();

// The partner link's coin: 0 or 1 with equal odds, seeded from the high-resolution clock.
int PartnerCoin();
