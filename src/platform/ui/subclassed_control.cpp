#include "platform/ui/subclassed_control.h"

#include <commctrl.h>

#include "platform/ui/error_report.h"

namespace ui {

namespace {

// Control ids of subclassed controls: unique, so the parent's notifications can be matched before
// the control's handle is known (WM_MEASUREITEM arrives during CreateWindowEx).
int NextControlId() {
  static int next = 0x5000;
  return next++;
}

}  // namespace

SubclassedControl::~SubclassedControl() {
  const HWND window = hwnd();
  if (!window) return;
  Detach();
  DestroyWindow(window);
}

bool SubclassedControl::CreateSubclassed(const char* class_name, DWORD ex_style, DWORD style, HWND parent,
                                         const RECT& rect, const char* text, int id) {
  id_ = id ? id : NextControlId();
  parent_ = parent;
  SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
  SetHwnd(CreateWindowExA(ex_style, class_name, text ? text : "", style | WS_CHILD, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleA(nullptr), nullptr));
  if (!hwnd()) {
    RemoveWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this));
    parent_ = nullptr;
    return false;
  }
  SetWindowSubclass(hwnd(), ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void SubclassedControl::Detach() {
  if (hwnd()) RemoveWindowSubclass(hwnd(), ControlProc, 1);
  if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
  SetHwnd(nullptr);
  parent_ = nullptr;
}

LRESULT SubclassedControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return CallDefault(msg, wp, lp); }

bool SubclassedControl::HandleParentMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT SubclassedControl::CallDefault(UINT msg, WPARAM wp, LPARAM lp) const {
  return DefSubclassProc(hwnd(), msg, wp, lp);
}

LRESULT CALLBACK SubclassedControl::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SubclassedControl*>(data);
  if (msg == WM_NCDESTROY) {
    self->Detach();
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  return CallReporting<LRESULT>(0, [&] { return self->Dispatch(msg, wp, lp); });
}

LRESULT CALLBACK SubclassedControl::ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SubclassedControl*>(data);
  bool ours = false;
  switch (msg) {
    case WM_COMMAND:
      ours = self->hwnd() && reinterpret_cast<HWND>(lp) == self->hwnd();
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      ours = self->hwnd() && reinterpret_cast<HWND>(lp) == self->hwnd();
      break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      ours = static_cast<int>(wp) == self->id_;
      break;
    case WM_SIZE:
      ours = true;  // seen by every control (a docked one follows); always passed on
      break;
    default:
      break;
  }
  if (ours) {
    LRESULT result = 0;
    const bool handled = CallReporting(false, [&] { return self->HandleParentMessage(msg, wp, lp, &result); });
    if (handled && msg != WM_SIZE) return result;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace ui
