/*
 * Finds and drives another process's standard dialog boxes. CurrentDialog takes the first visible
 * top-level #32770 window the process owns and reads its caption, buttons and longest non-icon
 * static text into a Dialog. WaitDialog polls until buttons and text are filled. Press,
 * PressEscape and CloseBox post their input without waiting, and WaitGone polls until the box is
 * destroyed or hidden.
 */
#include "e2e/message_box.h"

#include "e2e/main_window.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

std::string WithoutAmpersands(const std::string& s) {
  std::string out;
  // An ampersand marks the mnemonic letter in a label, so "&Yes" compares as "Yes".
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

bool IsDialogOf(HWND hwnd, DWORD pid) {
  DWORD owner_pid = 0;
  GetWindowThreadProcessId(hwnd, &owner_pid);
  return owner_pid == pid && IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770";
}

Dialog Read(HWND hwnd) {
  Dialog d;
  d.hwnd = hwnd;
  d.caption = WindowText(hwnd);
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::string kind = ClassOf(c);
    if (_stricmp(kind.c_str(), "Button") == 0) {
      d.buttons.push_back(WithoutAmpersands(WindowText(c)));
    } else if (_stricmp(kind.c_str(), "Static") == 0) {
      const LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
      // The box's icon is also a Static control; skipping it leaves the message text, taken to be
      // the longest static text.
      if ((style & SS_TYPEMASK) == SS_ICON) continue;
      const std::string t = WindowText(c);
      if (t.size() > d.text.size()) d.text = t;
    }
  }
  return d;
}

HWND ButtonNamed(HWND dialog, const std::string& caption) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (_stricmp(ClassOf(c).c_str(), "Button") == 0 && WithoutAmpersands(WindowText(c)) == caption) return c;
  return nullptr;
}

}  // namespace

std::optional<Dialog> CurrentDialog(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } search{pid, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (!IsDialogOf(hwnd, s->pid)) return TRUE;
        s->found = hwnd;
        // FALSE stops EnumWindows at the first match, so with several boxes open the first in
        // enumeration order wins.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) return std::nullopt;
  return Read(search.found);
}

std::optional<Dialog> WaitDialog(DWORD pid, int timeout_ms) {
  std::optional<Dialog> d;
  // Read once the text is in: a box is visible a moment before its controls are filled.
  WaitUntil([&] { return (d = CurrentDialog(pid)) && !d->buttons.empty() && !d->text.empty(); }, timeout_ms);
  return d;
}

bool Press(const Dialog& dialog, const std::string& caption) {
  HWND button = ButtonNamed(dialog.hwnd, caption);
  if (!button) return false;
  // As the button's own click notification: works whether or not the box is the active window.
  PostMessageA(dialog.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

void PressEscape(const Dialog& dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = dialog.hwnd;
  // Keys go to the focused control when it lies inside the box, otherwise to the box itself.
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog.hwnd, nullptr), &info) && info.hwndFocus &&
      (info.hwndFocus == dialog.hwnd || IsChild(dialog.hwnd, info.hwndFocus)))
    target = info.hwndFocus;
  // Posted keys go through the box's own loop, which turns Escape into its cancel command.
  PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  // The lParam values give a repeat count of one and scan code one. On key up they also set the
  // previous-state and transition bits.
  PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

void CloseBox(const Dialog& dialog) { PostMessageA(dialog.hwnd, WM_CLOSE, 0, 0); }

bool WaitGone(const Dialog& dialog, int timeout_ms) {
  return WaitUntil([&] { return !IsWindow(dialog.hwnd) || !IsWindowVisible(dialog.hwnd); }, timeout_ms);
}

}  // namespace e2e
