/*
 * Starts a private copy of the program under test and drives its process from outside.
 * ProgramUnderTest, StandInEncoder and EncoderBridge pick the binaries; the Program constructor
 * copies them into a fresh folder, launches the copy there and polls FindMainWindow (after
 * TaskbarButtonWindows for a minimised start) until a main window appears. Running, WaitEnded,
 * Close and Kill all work on the one process handle, and exit_checked_ lets the exit-code check
 * run at most once, with Kill marking it done so a forced end is never judged. The destructor ends
 * a still-running program through Close.
 */
#include "e2e/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "e2e/files.h"
#include "e2e/main_window.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

// The folder of this test executable, cut at its last backslash: "...\tests\e2e\e2e_tests.exe"
// gives "...\tests\e2e".
std::string OwnFolder() {
  char path[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p = path;
  return p.substr(0, p.find_last_of('\\'));
}

}  // namespace

std::string ProgramUnderTest() {
  // Only a set and non-empty QB_EXE wins; an empty variable falls through to the path beside the
  // build.
  if (const char* exe = std::getenv("QB_EXE"); exe && *exe) return WindowsPath(exe);
  // $BUILD/win64/tests/e2e/e2e_tests.exe -> $BUILD/win64/src/quelbrook.exe
  return OwnFolder() + "\\..\\..\\src\\quelbrook.exe";
}

// QB_FAKE_FFMPEG is fixed when the suite is compiled; the result is empty when it was not defined
// or its file is absent, and callers test empty().
std::string StandInEncoder() {
#ifdef QB_FAKE_FFMPEG
  const std::string path = WindowsPath(QB_FAKE_FFMPEG);
  if (FileExists(path)) return path;
#endif
  return {};
}

std::string EncoderBridge() {
#ifdef QB_FFMPEG_BRIDGE
  const std::string path = WindowsPath(QB_FFMPEG_BRIDGE);
  if (FileExists(path)) return path;
#endif
  return {};
}

// The Search record reaches the capture-less callback through LPARAM; returning FALSE stops the
// enumeration, so among several matches the first in enumeration order is taken.
HWND FindMainWindow(DWORD pid, bool any_state) {
  struct Search {
    DWORD pid;
    bool any_state;
    HWND found;
  } search{pid, any_state, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner_pid = 0;
        GetWindowThreadProcessId(hwnd, &owner_pid);
        if (owner_pid != s->pid || (!s->any_state && !IsWindowVisible(hwnd)) || ClassOf(hwnd) != "T_mainForm")
          return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Unlike FindMainWindow the callback always returns TRUE, so every matching window is collected.
std::vector<HWND> TaskbarButtonWindows(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner_pid = 0;
        GetWindowThreadProcessId(hwnd, &owner_pid);
        if (owner_pid != s->pid || !IsWindowVisible(hwnd)) return TRUE;
        const LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
        // A window qualifies by asking for a button outright, or by being unowned and not a tool
        // window; an owned window without WS_EX_APPWINDOW never counts.
        if ((ex & WS_EX_APPWINDOW) || (!GetWindow(hwnd, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW))) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

Program::Program(bool with_encoder, int show_command) : folder_(FreshFolder("program")) {
  const std::string exe = Join(folder_, "quelbrook.exe");
  if (!CopyOver(ProgramUnderTest(), exe)) throw std::runtime_error("cannot copy " + ProgramUnderTest());
  if (with_encoder && !StandInEncoder().empty() && !CopyOver(StandInEncoder(), EncoderPath()))
    throw std::runtime_error("cannot copy the stand-in encoder");

  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = static_cast<WORD>(show_command);
  // A minimised start leaves the main window hidden, so the wait below first looks for a taskbar
  // button and then for the main window in any state.
  const bool minimised = show_command == SW_SHOWMINNOACTIVE || show_command == SW_SHOWMINIMIZED;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write to the command line, hence a modifiable string; the working directory
  // is the program's own folder.
  std::string command = "\"" + exe + "\"";
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &pi))
    throw std::runtime_error("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  process_ = KernelHandle(pi.hProcess);
  // The thread handle is owned only here and closed when the constructor ends; only the process
  // handle is kept.
  const KernelHandle thread(pi.hThread);
  pid_ = pi.dwProcessId;
  WaitForInputIdle(process_.get(), kLongWaitMs);
  WaitUntil([&] {
    window_ = minimised ? (TaskbarButtonWindows(pid_).empty() ? nullptr : FindMainWindow(pid_, true))
                        : FindMainWindow(pid_);
    // Stopping also when the process has ended keeps a program that dies at start from holding the
    // wait until its timeout.
    return window_ != nullptr || !Running();
  });
  if (!window_) {
    // The destructor does not run for an object whose constructor throws, so a program still
    // running is terminated here.
    if (Running()) TerminateProcess(process_.get(), 1);
    throw std::runtime_error("quelbrook.exe showed no main window");
  }
  // The activation steps run while the window is first shown; let the program settle into its loop.
  WaitForInputIdle(process_.get(), kLongWaitMs);
}

Program::~Program() {
  // A flow that stopped half-way still closes the program as a user would; only a program that
  // will not end is terminated, and that is a failure of its own.
  if (Running() && !Close(10000)) ADD_FAILURE() << "quelbrook.exe did not end on WM_CLOSE and was terminated";
}

std::string Program::EncoderPath() const { return Join(folder_, "ffmpeg.exe"); }

// A zero timeout polls: WAIT_TIMEOUT means the process has not yet ended.
bool Program::Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

bool Program::WaitEnded(int timeout_ms) {
  // A timeout and a failed wait both give false, and the exit code is checked only after a real
  // end.
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) return false;
  ExpectCleanExit();
  return true;
}

void Program::ExpectCleanExit() {
  if (exit_checked_) return;
  exit_checked_ = true;
  DWORD code = 0;
  // ASSERT_TRUE returns only from this function, so a failed query skips the code check.
  ASSERT_TRUE(GetExitCodeProcess(process_.get(), &code));
  EXPECT_EQ(code, 0u) << "quelbrook.exe ended with exit code 0x" << std::hex << code;
}

void Program::Kill() {
  // Marked first, so a later Close or WaitEnded does not report the exit code 1 given here.
  exit_checked_ = true;
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), static_cast<DWORD>(kLongWaitMs));
}

bool Program::Close(int timeout_ms) {
  // A program that already ended is still judged by its exit code.
  if (!Running()) {
    ExpectCleanExit();
    return true;
  }
  // Posted, not sent, so a program that does not answer cannot block the test.
  PostMessageA(window_, WM_CLOSE, 0, 0);
  if (WaitEnded(timeout_ms)) return true;
  // After a timeout the process is ended by force and the call reports false, whatever it did.
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 5000);
  return false;
}

}  // namespace e2e
