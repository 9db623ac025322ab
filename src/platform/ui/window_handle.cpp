#include "platform/ui/window_handle.h"

#include "platform/ui/accessible.h"

namespace ui {

void WindowHandle::SetHwnd(HWND hwnd) {
  hwnd_ = hwnd;
  // A cross cast: the accessibility side is inherited beside the window base, not from it.
  if (hwnd) accessible_ = dynamic_cast<AccessibleControl*>(this);
}

LRESULT WindowHandle::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  if (accessible_)
    if (const auto r = accessible_->HandleAccessibleMessage(hwnd_, msg, wp, lp)) return *r;
  return HandleMessage(msg, wp, lp);
}

}  // namespace ui
