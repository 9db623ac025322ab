#include <windows.h>
#include <shellapi.h>

#include "platform/win32/run_and_wait.h"
#include "platform/win32/system_text.h"
#include "platform/win32/unique_handle.h"

namespace {

// Waits up to 500 ms for the process to end, returning as soon as input waits for this thread,
// so a message is answered at once. A quit left pending for the outer loop would end every wait
// at once: then only the process is waited on.
DWORD WaitForProcessOrInput(HANDLE process) {
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return WaitForSingleObject(process, 500);
  // Any input there is counts, not only what came since the last look (the look above was one).
  return MsgWaitForMultipleObjectsEx(1, &process, 500, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// What an ended encoder exits with; the caller knows it ended it and does not show this.
constexpr UINT kEndedExitCode = 1;
// A process that was told to end is gone at once; the bound only keeps a wedged one from
// holding the window for ever.
constexpr DWORD kEndWaitMs = 10000;

}  // namespace

ShellRun::ShellRun(const std::string& file, const std::string& parameters, int show, void* owner_window) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = static_cast<HWND>(owner_window);
  info.lpVerb = nullptr;
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = nullptr;
  info.nShow = show;
  info.hInstApp = nullptr;

  if (!ShellExecuteExA(&info)) {
    result_.error = SystemErrorText(GetLastError());
    return;
  }
  result_.started = true;
  if (!info.hProcess) {
    // Started, but the shell gave nothing to wait on: its end cannot be known.
    result_.wait_failed = true;
    result_.error = "The shell gave no process to wait for";
    return;
  }
  process_.Reset(info.hProcess);
}

void ShellRun::End() {
  if (!process_ || result_.ended) return;
  result_.ended = true;
  // Fails only when the process has ended already; the wait covers both.
  TerminateProcess(process_.get(), kEndedExitCode);
  WaitForSingleObject(process_.get(), kEndWaitMs);
}

RunAndWaitResult ShellRun::Wait(const std::function<void()>& handle_messages) {
  if (!process_) return result_;
  DWORD wait;
  DWORD wait_error = ERROR_SUCCESS;
  do {
    wait = WaitForProcessOrInput(process_.get());
    if (wait == WAIT_FAILED) wait_error = GetLastError();
    // A nested job may run in here, its own encoder wait included.
    handle_messages();
  } while (wait == WAIT_TIMEOUT || wait == WAIT_OBJECT_0 + 1);

  DWORD code = 0;
  if (wait != WAIT_OBJECT_0) {
    result_.wait_failed = true;
    result_.error = SystemErrorText(wait_error);
  } else if (!GetExitCodeProcess(process_.get(), &code)) {
    result_.wait_failed = true;
    result_.error = SystemErrorText(GetLastError());
  }
  result_.exit_code = code;
  return result_;
}

RunAndWaitResult RunAndWait(const std::string& file, const std::string& parameters, int show,
                            void* owner_window, const std::function<void()>& handle_messages) {
  return ShellRun(file, parameters, show, owner_window).Wait(handle_messages);
}
