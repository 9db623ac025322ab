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

// Fills the caller's slot with a way to end the process while it is awaited, and empties it.
class EndSlot {
 public:
  EndSlot(std::function<void()>* slot, HANDLE process, bool& ended) : slot_(slot) {
    if (!slot_) return;
    *slot_ = [process, &ended] {
      if (ended) return;
      ended = true;
      // Fails only when the process has ended already; the wait covers both.
      TerminateProcess(process, kEndedExitCode);
      WaitForSingleObject(process, kEndWaitMs);
    };
  }
  EndSlot(const EndSlot&) = delete;
  EndSlot& operator=(const EndSlot&) = delete;
  ~EndSlot() {
    if (slot_) *slot_ = nullptr;
  }

 private:
  std::function<void()>* slot_;
};

}  // namespace

RunAndWaitResult RunAndWait(const std::string& file, const std::string& parameters, int show,
                            void* owner_window, const std::function<void()>& handle_messages,
                            std::function<void()>* end) {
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

  RunAndWaitResult result;
  BOOL ok = ShellExecuteExA(&info);
  DWORD start_error = ok ? ERROR_SUCCESS : GetLastError();
  if (!ok) {
    result.error = SystemErrorText(start_error);
    return result;
  }
  if (!info.hProcess) {
    // Started, but the shell gave nothing to wait on: its end cannot be known.
    result.started = true;
    result.wait_failed = true;
    result.error = "The shell gave no process to wait for";
    return result;
  }
  const KernelHandle process(info.hProcess);
  result.started = true;
  const EndSlot end_slot(end, process.get(), result.ended);

  DWORD wait;
  DWORD wait_error = ERROR_SUCCESS;
  do {
    wait = WaitForProcessOrInput(process.get());
    if (wait == WAIT_FAILED) wait_error = GetLastError();
    // A nested job may run in here, its own encoder wait included.
    handle_messages();
  } while (wait == WAIT_TIMEOUT || wait == WAIT_OBJECT_0 + 1);

  DWORD code = 0;
  if (wait != WAIT_OBJECT_0) {
    result.wait_failed = true;
    result.error = SystemErrorText(wait_error);
  } else if (!GetExitCodeProcess(process.get(), &code)) {
    result.wait_failed = true;
    result.error = SystemErrorText(GetLastError());
  }
  result.exit_code = code;
  return result;
}
