#include "platform/ui/key_shortcuts.h"

#include <algorithm>
#include <utility>

#include "platform/ui/modal_state.h"

namespace ui {

namespace {

// The windows that have shortcuts, and theirs. Looked up only for a key press, in this process's
// own memory: nothing is asked of the window (a property read per message is a round trip under
// Wine). A window destroyed before its shortcuts leaves its entry until they go; its handle no
// longer receives messages, and its targets can no longer be worked.
std::vector<std::pair<HWND, const KeyShortcuts*>>& Attached() {
  static std::vector<std::pair<HWND, const KeyShortcuts*>> attached;
  return attached;
}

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
  Attached().emplace_back(window, this);
  window_ = window;
}

void KeyShortcuts::Detach() {
  if (!window_) return;
  std::erase(Attached(), std::pair<HWND, const KeyShortcuts*>(window_, this));
  window_ = nullptr;
}

const KeyShortcut* KeyShortcuts::Match(const MSG& msg) const {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return nullptr;
  if (GetKeyState(VK_CONTROL) < 0) return nullptr;  // Ctrl+Alt is AltGr: a character, not ours
  for (const KeyShortcut& s : shortcuts_)
    if (s.key == msg.wParam && s.alt == AltHeld(msg)) return &s;
  return nullptr;
}

bool HandleKeyShortcut(const MSG& msg) {
  if (!msg.hwnd || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || Attached().empty()) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  const auto& attached = Attached();
  // The latest first: a handle the system gave again after its window went is the new window's.
  const auto found = std::find_if(attached.rbegin(), attached.rend(), [root](const auto& a) { return a.first == root; });
  const KeyShortcut* shortcut = found != attached.rend() && root ? found->second->Match(msg) : nullptr;
  if (!shortcut || !CanBeWorked(shortcut->target)) return false;
  if (Repeated(msg)) return true;
  // An Alt key press still reaches the window untranslated: its default handling then knows Alt
  // was used with a key, and releasing Alt does not open the window menu. No WM_SYSCHAR follows.
  if (msg.message == WM_SYSKEYDOWN) DispatchMessageA(&msg);
  SendMessageA(shortcut->target, BM_CLICK, 0, 0);
  return true;
}

}  // namespace ui
