#include "platform/ui/click_source.h"

#include <windowsx.h>

#include "platform/ui/error_report.h"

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

std::optional<LRESULT> ClickSource::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                           const std::function<void()>& on_click) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      const PressResult press = press_.Handle(hwnd, msg, lp);
      if (press.changed) InvalidateRect(hwnd, nullptr, FALSE);
      if (press.clicked) Guarded(on_click);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Guarded(on_click);
      return 0;
    case WM_ENABLE:
      if (!wp) press_.Reset();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace ui
