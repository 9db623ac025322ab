#include "platform/ui/centre_on_screen.h"

namespace ui {

RECT CentredOnScreen(SIZE size) {
  const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  return {left, top, left + size.cx, top + size.cy};
}

void CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const RECT centred = CentredOnScreen({r.right - r.left, r.bottom - r.top});
  SetWindowPos(window, nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
