#include "platform/ui/key_shortcuts.h"

#include <commctrl.h>

#include "platform/ui/modal_state.h"

namespace ui {

namespace {

constexpr char kProperty[] = "QbKeyShortcuts";

bool AltHeld(const MSG& msg) { return msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) != 0; }
bool Repeated(const MSG& msg) { return (msg.lParam & (1 << 30)) != 0; }

std::string KeyName(UINT key) {
  if (key == VK_ESCAPE) return "Esc";
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  char name[64] = {};
  const LONG scan = static_cast<LONG>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
  return GetKeyNameTextA(scan, name, sizeof name) > 0 ? name : "";
}

}  // namespace

std::string ShortcutText(const KeyShortcut& shortcut) { return (shortcut.alt ? "Alt+" : "") + KeyName(shortcut.key); }

KeyShortcuts::~KeyShortcuts() { Detach(); }

void KeyShortcuts::Attach(HWND window, std::vector<KeyShortcut> shortcuts) {
  if (window_ != window) Detach();
  shortcuts_ = std::move(shortcuts);
  if (window_ || !window) return;
  // A window's string property holds an atom the system does not release for a window destroyed
  // with it still set: it goes on the window's last message.
  if (!SetWindowSubclass(window, WatchProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
    return;
  if (!SetPropA(window, kProperty, this)) {
    RemoveWindowSubclass(window, WatchProc, reinterpret_cast<UINT_PTR>(this));
    return;
  }
  window_ = window;
}

void KeyShortcuts::Detach() {
  if (!window_) return;
  if (GetPropA(window_, kProperty) == this) RemovePropA(window_, kProperty);
  RemoveWindowSubclass(window_, WatchProc, reinterpret_cast<UINT_PTR>(this));
  window_ = nullptr;
}

LRESULT CALLBACK KeyShortcuts::WatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_NCDESTROY) reinterpret_cast<KeyShortcuts*>(data)->Detach();
  return DefSubclassProc(hwnd, msg, wp, lp);
}

const KeyShortcut* KeyShortcuts::Match(const MSG& msg) const {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return nullptr;
  if (GetKeyState(VK_CONTROL) < 0) return nullptr;  // Ctrl+Alt is AltGr: a character, not ours
  for (const KeyShortcut& s : shortcuts_)
    if (s.key == msg.wParam && s.alt == AltHeld(msg)) return &s;
  return nullptr;
}

bool HandleKeyShortcut(const MSG& msg) {
  if (!msg.hwnd) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  const auto* shortcuts = root ? static_cast<const KeyShortcuts*>(GetPropA(root, kProperty)) : nullptr;
  const KeyShortcut* shortcut = shortcuts ? shortcuts->Match(msg) : nullptr;
  if (!shortcut || !CanBeWorked(shortcut->target)) return false;
  if (Repeated(msg)) return true;
  // An Alt key press still reaches the window untranslated: its default handling then knows Alt
  // was used with a key, and releasing Alt does not open the window menu. No WM_SYSCHAR follows.
  if (msg.message == WM_SYSKEYDOWN) DispatchMessageA(&msg);
  SendMessageA(shortcut->target, BM_CLICK, 0, 0);
  return true;
}

}  // namespace ui
