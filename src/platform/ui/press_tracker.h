#pragma once
// The left-button press of a clickable control kind: a press captures the mouse, and its release
// is a click when it lands inside the client area of an enabled window. Losing the capture (or the
// window being disabled) ends the press without a click.
#include <windows.h>

namespace ui {

// What a mouse message did to the press.
struct PressResult {
  bool changed = false;  // the press began or ended: a kind that draws it repaints
  bool clicked = false;  // released inside the enabled window
};

class PressTracker {
 public:
  // For WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP and WM_CAPTURECHANGED sent to `hwnd`;
  // any other message changes nothing.
  PressResult Handle(HWND hwnd, UINT msg, LPARAM lp);
  bool Pressed() const { return pressed_; }
  void Reset() { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace ui
