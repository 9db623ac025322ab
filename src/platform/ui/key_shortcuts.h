#pragma once
// Keyboard shortcuts of a top-level window: a key pressed in the window or any of its controls
// clicks a target control (BM_CLICK) while that target can be worked (it and its window enabled:
// no modal box is up), whatever has the focus. The focus stays where it is. Otherwise the key
// goes its usual way.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {

struct KeyShortcut {
  UINT key = 0;       // virtual-key code
  bool alt = false;   // with Alt held (and no Ctrl)
  HWND target = nullptr;
};

// How a shortcut is written for assistive technology ("Alt+S", "Esc").
std::string ShortcutText(const KeyShortcut& shortcut);

class KeyShortcuts {
 public:
  KeyShortcuts() = default;
  ~KeyShortcuts();
  KeyShortcuts(const KeyShortcuts&) = delete;
  KeyShortcuts& operator=(const KeyShortcuts&) = delete;

  // Gives the window these shortcuts (replacing any earlier ones) until this object or the
  // window goes. The window itself is not touched.
  void Attach(HWND window, std::vector<KeyShortcut> shortcuts);

 private:
  friend bool HandleKeyShortcut(const MSG& msg);
  // The shortcut msg presses, or nullptr.
  const KeyShortcut* Match(const MSG& msg) const;
  void Detach();
  HWND window_ = nullptr;
  std::vector<KeyShortcut> shortcuts_;
};

// For the message loop, before its dialog keyboard walk: true when msg pressed a shortcut of its
// window whose target can be worked (the target has been clicked, or for a held key's repeats
// nothing happens); the message is then done with.
bool HandleKeyShortcut(const MSG& msg);

}  // namespace ui
