#pragma once
// A control kind that is a system control. Its messages take the one path of WindowHandle, and
// what a handler throws goes to the error report, never into user32.
#include <windows.h>

#include "platform/ui/window_handle.h"

namespace ui {

// A system control (EDIT, COMBOBOX, msctls_statusbar32 ...) subclassed for its looks and keys. Its
// parent is subclassed too (one link for all such controls of that parent), so that the
// notifications and colour questions the system control sends to its parent (WM_COMMAND,
// WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM) reach HandleParentMessage without the parent's help. The parent's WM_SIZE is shown to it as well (and always passed on).
// The control's own messages go to Dispatch (so to HandleMessage).
class SubclassedControl : public WindowHandle {
 public:
  SubclassedControl() = default;
  ~SubclassedControl() override;

  int id() const { return id_; }

 protected:
  // id 0: a unique one is chosen.
  bool CreateSubclassed(const char* class_name, DWORD ex_style, DWORD style, HWND parent, const RECT& rect,
                        const char* text, int id = 0);
  // Default: the system control's own procedure.
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A message the control sent to its parent; return true with *result set to answer it.
  virtual bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp) const;

 private:
  static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM);
  void Detach();
  HWND parent_ = nullptr;
  int id_ = 0;
};

}  // namespace ui
