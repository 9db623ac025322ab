#pragma once
// The program's modal boxes seen from outside: found as dialogs of its process, read (caption,
// text, buttons) and answered the ways a user can: a button, Escape, or the close box.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Dialog {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // captions without their "&", in window order
};

// The dialog the process shows now, if any.
std::optional<Dialog> CurrentDialog(DWORD pid);
std::optional<Dialog> WaitDialog(DWORD pid, int timeout_ms = 30000);

// Presses the button whose caption (without "&") is caption; false when there is none.
bool Press(const Dialog& dialog, const std::string& caption);
void PressEscape(const Dialog& dialog);
void CloseBox(const Dialog& dialog);
bool WaitGone(const Dialog& dialog, int timeout_ms = 30000);

}  // namespace e2e
