#include "platform/ui/subclassed_control.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ui/error_report.h"

namespace ui {

namespace {

// Control ids of subclassed controls: unique, so the parent's notifications can be matched before
// the control's handle is known (WM_MEASUREITEM arrives during CreateWindowEx).
int NextControlId() {
  static int next = 0x5000;
  return next++;
}

// The subclassed controls of each parent, in the order they were made. A parent gets one subclass
// link for all of them: every link costs each of the parent's messages a property look-up of its
// own, and a parent such as a panel holds many controls. One thread makes and uses them all.
std::unordered_map<HWND, std::vector<SubclassedControl*>>& ControlsOf() {
  static std::unordered_map<HWND, std::vector<SubclassedControl*>> controls;
  return controls;
}

constexpr UINT_PTR kParentLink = 1;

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
  // Known to the parent before it exists: WM_MEASUREITEM comes during CreateWindowEx.
  std::vector<SubclassedControl*>& siblings = ControlsOf()[parent];
  if (siblings.empty()) SetWindowSubclass(parent, ParentProc, kParentLink, 0);
  siblings.push_back(this);
  parent_ = parent;
  SetHwnd(CreateWindowExA(ex_style, class_name, text ? text : "", style | WS_CHILD, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleA(nullptr), nullptr));
  if (!hwnd()) {
    Detach();
    return false;
  }
  SetWindowSubclass(hwnd(), ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void SubclassedControl::Detach() {
  if (hwnd()) RemoveWindowSubclass(hwnd(), ControlProc, 1);
  if (parent_) {
    auto& all = ControlsOf();
    const auto siblings = all.find(parent_);
    if (siblings != all.end()) {
      std::erase(siblings->second, this);
      if (siblings->second.empty()) {
        all.erase(siblings);
        RemoveWindowSubclass(parent_, ParentProc, kParentLink);
      }
    }
  }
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

LRESULT CALLBACK SubclassedControl::ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  const auto siblings = ControlsOf().find(hwnd);
  if (siblings == ControlsOf().end()) return DefSubclassProc(hwnd, msg, wp, lp);
  // The one control a notification or colour question is about (by its handle, or by its id for
  // the owner-drawn ones), or, for WM_SIZE, every control, the latest made first.
  const auto about = [&](auto same) {
    const std::vector<SubclassedControl*>& controls = siblings->second;
    const auto found = std::find_if(controls.rbegin(), controls.rend(), same);
    return found == controls.rend() ? nullptr : *found;
  };
  SubclassedControl* self = nullptr;
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (lp) self = about([lp](SubclassedControl* c) { return c->hwnd() == reinterpret_cast<HWND>(lp); });
      break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      self = about([wp](SubclassedControl* c) { return c->id_ == static_cast<int>(wp); });
      break;
    case WM_SIZE: {
      // A handler may make or end controls: the ones there now are shown it.
      const std::vector<SubclassedControl*> controls(siblings->second.rbegin(), siblings->second.rend());
      for (SubclassedControl* c : controls) {
        const auto now = ControlsOf().find(hwnd);
        if (now == ControlsOf().end() || std::find(now->second.begin(), now->second.end(), c) == now->second.end())
          continue;
        LRESULT ignored = 0;
        CallReporting(false, [&] { return c->HandleParentMessage(msg, wp, lp, &ignored); });
      }
      return DefSubclassProc(hwnd, msg, wp, lp);
    }
    default:
      break;
  }
  if (self) {
    LRESULT result = 0;
    if (CallReporting(false, [&] { return self->HandleParentMessage(msg, wp, lp, &result); })) return result;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace ui
