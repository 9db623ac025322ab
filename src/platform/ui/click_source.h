#pragma once
// The click of a clickable control kind. The left-button press: a press captures the mouse, and
// its release is a click when it lands inside the client area of an enabled window; losing the
// capture (or the window being disabled) ends the press without a click. Around it ClickSource,
// the whole click: the press, BM_CLICK and WM_ENABLE.
#include <windows.h>

#include <functional>
#include <optional>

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

// All of a kind's click: the press of the left button, BM_CLICK (a screen reader's press, the
// keyboard shortcuts) and WM_ENABLE, which ends a press. A click runs on_click through the error
// report, and only while the window is enabled.
class ClickSource {
 public:
  // For WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_CAPTURECHANGED, BM_CLICK and WM_ENABLE
  // sent to `hwnd`: handles the message, repaints the window where its press began or ended or it
  // was enabled or disabled, and returns the answer (0). Nothing for any other message.
  std::optional<LRESULT> Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const std::function<void()>& on_click);
  bool Pressed() const { return press_.Pressed(); }

 private:
  PressTracker press_;
};

}  // namespace ui
