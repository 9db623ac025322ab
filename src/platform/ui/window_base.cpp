#include "platform/ui/window_base.h"

#include <commctrl.h>

#include <stdexcept>
#include <utility>

#include "platform/ui/gdi.h"

namespace ui {

namespace {

std::function<void(const std::exception&)>& Reporter() {
  static std::function<void(const std::exception&)> reporter;
  return reporter;
}

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// Control ids of subclassed controls: unique, so the parent's notifications can be matched before
// the control's handle is known (WM_MEASUREITEM arrives during CreateWindowEx).
int NextControlId() {
  static int next = 0x5000;
  return next++;
}

}  // namespace

void SetErrorReporter(std::function<void(const std::exception&)> reporter) { Reporter() = std::move(reporter); }

void ReportError(const std::exception& error) noexcept {
  try {
    if (Reporter()) Reporter()(error);
  } catch (...) {
    // The report itself failed; there is nowhere left to tell it.
  }
}

void Guarded(const std::function<void()>& f) noexcept {
  try {
    if (f) f();
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
}

// ---- CustomWindow

CustomWindow::~CustomWindow() {
  if (!hwnd_) return;
  // From here on messages go to DefWindowProc: the derived parts are already gone.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  HWND hwnd = std::exchange(hwnd_, nullptr);
  DestroyWindow(hwnd);
}

bool CustomWindow::CreateCustom(const char* className, DWORD exStyle, DWORD style, HWND parent, const RECT& rect,
                                const char* text, HCURSOR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExA(Module(), className, &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = Module();
    wc.hCursor = cursor ? cursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.lpszClassName = className;
    if (!RegisterClassExA(&wc)) return false;
  }
  return CreateWindowExA(exStyle, className, text ? text : "", style | WS_CHILD, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, Module(), this) != nullptr;
}

LRESULT CustomWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_PAINT: {
      PaintScope paint(hwnd_);
      RECT client;
      GetClientRect(hwnd_, &client);
      DoubleBuffer buffer(paint.dc(), paint.dirty());
      Paint(buffer.dc(), client);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(hwnd_, &client);
      Paint(reinterpret_cast<HDC>(wp), client);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd_, msg, wp, lp);
  }
}

void CustomWindow::Paint(HDC, const RECT&) {}

void CustomWindow::Invalidate() const {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

std::optional<LRESULT> CustomWindow::HandleTextMessage(UINT msg, WPARAM wp, LPARAM lp, HFONT font) {
  switch (msg) {
    case WM_SETTEXT: {
      const LRESULT r = CustomWindow::HandleMessage(msg, wp, lp);
      Invalidate();
      return r;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    default:
      return std::nullopt;
  }
}

LRESULT CALLBACK CustomWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<CustomWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CustomWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  LRESULT result = 0;
  try {
    result = self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

// ---- SubclassedControl

SubclassedControl::~SubclassedControl() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  Detach();
  DestroyWindow(hwnd);
}

bool SubclassedControl::CreateSubclassed(const char* className, DWORD exStyle, DWORD style, HWND parent,
                                         const RECT& rect, const char* text, int id) {
  id_ = id ? id : NextControlId();
  parent_ = parent;
  SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
  hwnd_ = CreateWindowExA(exStyle, className, text ? text : "", style | WS_CHILD, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), Module(), nullptr);
  if (!hwnd_) {
    RemoveWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this));
    parent_ = nullptr;
    return false;
  }
  SetWindowSubclass(hwnd_, ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void SubclassedControl::Detach() {
  if (hwnd_) RemoveWindowSubclass(hwnd_, ControlProc, 1);
  if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
  hwnd_ = nullptr;
  parent_ = nullptr;
}

LRESULT SubclassedControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return CallDefault(msg, wp, lp); }

bool SubclassedControl::HandleParentMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT SubclassedControl::CallDefault(UINT msg, WPARAM wp, LPARAM lp) const {
  return DefSubclassProc(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK SubclassedControl::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SubclassedControl*>(data);
  if (msg == WM_NCDESTROY) {
    self->Detach();
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  try {
    return self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
  return 0;
}

LRESULT CALLBACK SubclassedControl::ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SubclassedControl*>(data);
  bool ours = false;
  switch (msg) {
    case WM_COMMAND:
      ours = self->hwnd_ && reinterpret_cast<HWND>(lp) == self->hwnd_;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      ours = self->hwnd_ && reinterpret_cast<HWND>(lp) == self->hwnd_;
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
    bool handled = false;
    try {
      handled = self->HandleParentMessage(msg, wp, lp, &result);
    } catch (const std::exception& e) {
      ReportError(e);
    } catch (...) {
      ReportError(std::runtime_error("Unknown error"));
    }
    if (handled && msg != WM_SIZE) return result;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace ui
