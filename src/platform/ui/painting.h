#pragma once
// The painting messages of a window that draws all of its client area itself.
#include <windows.h>

#include <optional>

#include "platform/ui/gdi.h"

namespace ui {

// Flicker-free painting of a window that draws all of its client area: WM_ERASEBKGND is swallowed,
// WM_PAINT draws through a DoubleBuffer over the dirty part, WM_PRINTCLIENT straight into the DC it
// brings. paint(dc, client, dirty). Nothing for any other message.
template <class PaintFn>
std::optional<LRESULT> HandlePaint(HWND hwnd, UINT msg, WPARAM wp, PaintFn&& paint) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope scope(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      DoubleBuffer buffer(scope.dc(), scope.dirty());
      paint(buffer.dc(), client, scope.dirty());
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(hwnd, &client);
      paint(reinterpret_cast<HDC>(wp), client, client);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace ui
