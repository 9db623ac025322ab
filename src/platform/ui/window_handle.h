#pragma once
// What both window bases (CustomWindow, SubclassedControl) share: the window's handle, enabling
// and showing it, and the one path its messages take to the kind.
#include <windows.h>

namespace ui {

class AccessibleControl;

class WindowHandle {
 public:
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;

  HWND hwnd() const { return hwnd_; }
  void SetEnabled(bool enabled) const { EnableWindow(hwnd_, enabled); }
  bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void SetVisible(bool visible) const { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

 protected:
  WindowHandle() = default;
  virtual ~WindowHandle() = default;

  // The window this object now handles; nullptr once it is gone. Only called once the kind is
  // fully made, so it can tell whether the kind is also an AccessibleControl.
  void SetHwnd(HWND hwnd);
  // Every message of the window: a kind that is also an AccessibleControl answers assistive
  // technology here first (WM_GETOBJECT, its default action, WM_DESTROY's disconnect); what it
  // leaves goes to HandleMessage.
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;

 private:
  HWND hwnd_ = nullptr;
  AccessibleControl* accessible_ = nullptr;  // this object's accessibility side, when the kind has one
};

}  // namespace ui
