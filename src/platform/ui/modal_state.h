#pragma once
// Whether the user could work a control now. While a modal box is up, the window that owns the
// box is disabled, and with it everything in that window, whatever a control's own enabled bit
// says: a shortcut or an assistive "press" must not reach past the box.
#include <windows.h>

namespace ui {

// The control is shown, and it and every window it lies in, up to its top-level window, are enabled.
inline bool CanBeWorked(HWND control) {
  if (!control || !IsWindow(control) || !IsWindowVisible(control)) return false;
  for (HWND w = control; w; w = (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return true;
}

}  // namespace ui
