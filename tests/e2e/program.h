#pragma once
// One started quelbrook.exe: its own folder (the program and, when built, the stand-in encoder as
// ffmpeg.exe beside it), its process, and its main window.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace e2e {

// The program under test: QB_EXE, or the build's own beside this suite.
std::string ProgramUnderTest();
// The stand-in encoder, or empty when it has not been built.
std::string StandInEncoder();
// The bridge to the machine's real encoder (a program that runs it under Wine), or empty when it has
// not been built.
std::string EncoderBridge();

class Program {
 public:
  // Copies the program (and the encoder when with_encoder and built) into a fresh folder and
  // starts it there with the start request show_command; waits for its main window (for a
  // minimised start, for its taskbar button and its hidden main window). Throws when it does not
  // come up.
  explicit Program(bool with_encoder = true, int show_command = SW_SHOWNORMAL);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  HWND window() const { return window_; }
  DWORD pid() const { return pid_; }
  HANDLE process() const { return process_.get(); }
  const std::string& folder() const { return folder_; }
  std::string EncoderPath() const;  // ffmpeg.exe in the program's folder

  bool Running() const;
  // Waits for the process to end by itself. An end with an exit code other than 0 (a crash, an
  // error) is a failure of the test.
  bool WaitEnded(int timeout_ms);
  // Asks the window to close and waits for the process; false when it had to be terminated.
  bool Close(int timeout_ms = 30000);
  // Ends the process at once, as a crash or a power cut would: no exit code is expected of it.
  void Kill();

 private:
  void ExpectCleanExit();
  std::string folder_;
  KernelHandle process_;
  DWORD pid_ = 0;
  HWND window_ = nullptr;
  bool exit_checked_ = false;
};

// The main window (class T_mainForm) of the process, or nullptr; a visible one unless any_state.
HWND FindMainWindow(DWORD pid, bool any_state = false);
// The process's windows that carry a taskbar button, by the shell's rule: visible top-level
// windows that are unowned and no tool windows, or that ask for a button (WS_EX_APPWINDOW).
std::vector<HWND> TaskbarButtonWindows(DWORD pid);

}  // namespace e2e
