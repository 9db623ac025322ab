#include <windows.h>

#include "platform/win32/run_and_wait.h"
#include "platform/win32/output_pipe.h"
#include "platform/win32/system_text.h"
#include "platform/win32/unique_handle.h"

namespace {

// Waits up to 500 ms for the process to end, returning as soon as its output or input for this
// thread waits, so a message is answered at once. A quit left pending for the outer loop would end
// every wait at once: then only the process and its output are waited on.
DWORD WaitForProcessOutputOrInput(HANDLE process, HANDLE output) {
  const HANDLE handles[] = {process, output};
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
    return WaitForMultipleObjects(2, handles, FALSE, 500);
  // Any input there is counts, not only what came since the last look (the look above was one).
  return MsgWaitForMultipleObjectsEx(2, handles, 500, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// After the process has ended, how long a program it started may keep the pipe open before the
// reading gives up on the rest.
constexpr DWORD kLastOutputWaitMs = 1000;

// The program's standard input: the null device, so a question it asks is answered by its end.
FileHandle NullInput() {
  return FileHandle(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Makes a handle inheritable while it lives, so only the one start that needs it hands it on.
class InheritedWhileAlive {
 public:
  explicit InheritedWhileAlive(HANDLE handle) : handle_(handle) {
    SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  InheritedWhileAlive(const InheritedWhileAlive&) = delete;
  InheritedWhileAlive& operator=(const InheritedWhileAlive&) = delete;
  ~InheritedWhileAlive() { SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, 0); }

 private:
  HANDLE handle_;
};

// What an ended encoder exits with; the caller knows it ended it and does not show this.
constexpr UINT kEndedExitCode = 1;
// A process that was told to end is gone at once; the bound only keeps a wedged one from
// holding the window for ever.
constexpr DWORD kEndWaitMs = 10000;

}  // namespace

ProcessRun::ProcessRun(const std::string& file, const std::string& parameters) : pipe_(std::make_unique<OutputPipe>()) {
  FileHandle input = NullInput();
  DWORD start_error = pipe_->Open();
  if (start_error == ERROR_SUCCESS && !input) start_error = GetLastError();
  if (start_error != ERROR_SUCCESS) {
    result_.error = SystemErrorText(start_error);
    return;
  }

  std::string command_line = "\"" + file + "\" " + parameters;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = input.get();
  startup.hStdOutput = pipe_->WriteEnd();
  startup.hStdError = pipe_->WriteEnd();
  PROCESS_INFORMATION started{};
  BOOL ok;
  {
    const InheritedWhileAlive inherited_input(input.get());
    const InheritedWhileAlive inherited_output(pipe_->WriteEnd());
    ok = CreateProcessA(file.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started);
  }
  if (!ok) {
    result_.error = SystemErrorText(GetLastError());
    return;
  }
  process_.Reset(started.hProcess);
  CloseHandle(started.hThread);
  // The program holds its own copy now: the reading ends when the program's closes.
  pipe_->CloseWriteEnd();
  result_.kind = RunOutcome::Kind::Exited;
}

ProcessRun::~ProcessRun() = default;

void ProcessRun::End() {
  if (!process_ || result_.kind == RunOutcome::Kind::Stopped) return;
  result_.kind = RunOutcome::Kind::Stopped;
  // Fails only when the process has ended already; the wait covers both.
  TerminateProcess(process_.get(), kEndedExitCode);
  WaitForSingleObject(process_.get(), kEndWaitMs);
}

RunOutcome ProcessRun::Wait(const std::function<void()>& handle_messages, const ProgramOutput& output) {
  if (!process_) return result_;
  auto pass_output = [&] {
    const std::string bytes = pipe_->Take();
    if (!bytes.empty() && output) output(bytes);
  };
  DWORD wait;
  DWORD wait_error = ERROR_SUCCESS;
  do {
    wait = WaitForProcessOutputOrInput(process_.get(), pipe_->Ready());
    if (wait == WAIT_FAILED) wait_error = GetLastError();
    pass_output();
    // A nested job may run in here, its own encoder wait included.
    handle_messages();
  } while (wait == WAIT_TIMEOUT || wait == WAIT_OBJECT_0 + 1 || wait == WAIT_OBJECT_0 + 2);
  pipe_->Finish(kLastOutputWaitMs);
  pass_output();

  DWORD code = 0;
  const bool stopped = result_.kind == RunOutcome::Kind::Stopped;
  if (wait != WAIT_OBJECT_0) {
    if (!stopped) result_.kind = RunOutcome::Kind::WaitFailed;
    result_.error = SystemErrorText(wait_error);
  } else if (!GetExitCodeProcess(process_.get(), &code)) {
    if (!stopped) result_.kind = RunOutcome::Kind::WaitFailed;
    result_.error = SystemErrorText(GetLastError());
  }
  result_.exit_code = code;
  return result_;
}

RunOutcome RunAndWait(const std::string& file, const std::string& parameters,
                      const std::function<void()>& handle_messages, const ProgramOutput& output) {
  return ProcessRun(file, parameters).Wait(handle_messages, output);
}
