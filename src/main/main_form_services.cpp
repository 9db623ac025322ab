/*
 * Builds the FormServices the running program uses, binding each member to the system's call or
 * the job's real dialog. The two taskbar members share one TaskbarProgress through a shared_ptr,
 * so that object lives as long as either function's copy and both act on the same state. The
 * decimal separator is read from the user's locale on every call, not once.
 */
#include "main/main_form_services.h"

#include <cstdint>
#include <memory>
#include <random>

#include "main/layout.h"
#include "main/centred_message_box.h"
#include "main/question_dialog.h"
#include "platform/win32/shell.h"
#include "platform/win32/taskbar_progress.h"

namespace {

// The current format settings: the system keeps them up to date when the user changes them.
char UserDecimalSeparator() {
  char text[8] = {};
  // GetLocaleInfoA counts the terminating zero, so a result above 1 means at least one character
  // came back; a failed call (0) or an empty value (1) falls back to '.'.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof text) > 1) return text[0];
  return '.';
}

}  // namespace

int PartnerCoin() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // Both 32-bit halves of the 64-bit counter go into the seed, and a fresh generator is made on
  // each call, so one draw depends only on the counter's value at that moment.
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
  std::mt19937 generator(seed);
  return std::uniform_int_distribution<int>(0, 1)(generator);
}

FormServices MakeRealFormServices() {
  FormServices services;
  services.dpi = SystemDpi();
  services.settings_root = HKEY_CURRENT_USER;
  services.partner_coin = PartnerCoin;
  services.documents_folder = DocumentsFolder;
  services.open = ShellOpen;
  services.show_job_message = [](HWND owner, const std::string& text) {
    CentredMessageBox(owner, text, "Error", MB_OK | MB_ICONERROR);
  };
  services.ask_yes_no = [](HWND owner, const std::string& text) { return AskQuestion(owner, "Information", text); };
  // One taskbar object for the window's run: it remembers what the system took.
  auto taskbar = std::make_shared<TaskbarProgress>();
  // The lambda captures the shared_ptr by value, which keeps the object alive with the function.
  services.taskbar_progress = [taskbar](HWND window, TBPFLAG state, int percent) {
    taskbar->Show(window, state, percent);
  };
  services.taskbar_tooltip = [taskbar](HWND window, const std::string& text) { taskbar->SetTooltip(window, text); };
  services.decimal_separator = UserDecimalSeparator;
  // The Downloader gets the same window for its own services as for its reports.
  services.make_downloader = [](JobWindow& window) {
    return std::make_unique<Downloader>(window, MakeRealServices(window));
  };
  return services;
}
