#include "platform/ui/press_tracker.h"

#include <windowsx.h>

namespace ui {

PressResult PressTracker::Handle(HWND hwnd, UINT msg, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      SetCapture(hwnd);
      return {.changed = true};
    case WM_LBUTTONUP: {
      if (!pressed_) return {};
      pressed_ = false;
      ReleaseCapture();  // its WM_CAPTURECHANGED finds the press already over
      RECT client;
      GetClientRect(hwnd, &client);
      const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      return {.changed = true, .clicked = PtInRect(&client, at) && IsWindowEnabled(hwnd)};
    }
    case WM_CAPTURECHANGED:
      if (!pressed_) return {};
      pressed_ = false;
      return {.changed = true};
    default:
      return {};
  }
}

}  // namespace ui
