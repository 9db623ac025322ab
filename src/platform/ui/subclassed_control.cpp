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

// A parent's one link for all its subclassed controls (in the order they were made): the
// procedure it took the place of, so its messages go on there. A classic subclass, not a common-
// controls one, and one however many controls the parent holds: each common-controls link costs
// every message of the parent property look-ups, and a panel holds many controls. A link that can
// no longer be taken out (another subclass was put over it) stays, passing everything on, until the
// parent's last message. One thread makes and uses them all.
struct ParentLink {
  WNDPROC original = nullptr;
  bool unicode = false;
  std::vector<SubclassedControl*> controls;
};

std::unordered_map<HWND, ParentLink>& Links() {
  static std::unordered_map<HWND, ParentLink> links;
  return links;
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
  // Known to the parent before it exists: WM_MEASUREITEM comes during CreateWindowEx.
  const auto [link, made] = Links().try_emplace(parent);
  if (made) {
    link->second.unicode = IsWindowUnicode(parent) != FALSE;
    const auto proc = reinterpret_cast<LONG_PTR>(&SubclassedControl::ParentProc);
    link->second.original = reinterpret_cast<WNDPROC>(link->second.unicode ? SetWindowLongPtrW(parent, GWLP_WNDPROC, proc)
                                                                            : SetWindowLongPtrA(parent, GWLP_WNDPROC, proc));
  }
  link->second.controls.push_back(this);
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
    const auto link = Links().find(parent_);
    if (link != Links().end()) {
      std::erase(link->second.controls, this);
      const auto proc = reinterpret_cast<LONG_PTR>(&SubclassedControl::ParentProc);
      const bool on_top = (link->second.unicode ? GetWindowLongPtrW(parent_, GWLP_WNDPROC)
                                                : GetWindowLongPtrA(parent_, GWLP_WNDPROC)) == proc;
      if (link->second.controls.empty() && on_top) {
        const auto original = reinterpret_cast<LONG_PTR>(link->second.original);
        link->second.unicode ? SetWindowLongPtrW(parent_, GWLP_WNDPROC, original)
                             : SetWindowLongPtrA(parent_, GWLP_WNDPROC, original);
        Links().erase(link);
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

LRESULT CALLBACK SubclassedControl::ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto link = Links().find(hwnd);
  if (link == Links().end()) return DefWindowProcA(hwnd, msg, wp, lp);  // not ours: cannot happen
  const WNDPROC original = link->second.original;
  const bool unicode = link->second.unicode;
  const auto pass_on = [&] {
    return unicode ? CallWindowProcW(original, hwnd, msg, wp, lp) : CallWindowProcA(original, hwnd, msg, wp, lp);
  };
  if (msg == WM_NCDESTROY) {
    Links().erase(link);  // its controls, its children, have had their last message
    return pass_on();
  }
  // The one control a notification or colour question is about (by its handle, or by its id for
  // the owner-drawn ones), or, for WM_SIZE, every control, the latest made first.
  const auto about = [&](auto same) {
    const std::vector<SubclassedControl*>& controls = link->second.controls;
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
      const auto& now_there = link->second.controls;
      const std::vector<SubclassedControl*> controls(now_there.rbegin(), now_there.rend());
      for (SubclassedControl* c : controls) {
        const auto now = Links().find(hwnd);
        if (now == Links().end() ||
            std::find(now->second.controls.begin(), now->second.controls.end(), c) == now->second.controls.end())
          continue;
        LRESULT ignored = 0;
        CallReporting(false, [&] { return c->HandleParentMessage(msg, wp, lp, &ignored); });
      }
      return pass_on();
    }
    default:
      break;
  }
  if (self) {
    LRESULT result = 0;
    if (CallReporting(false, [&] { return self->HandleParentMessage(msg, wp, lp, &result); })) return result;
  }
  return pass_on();
}

}  // namespace ui
