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

void ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
}

void Guarded(const std::function<void()>& f) noexcept {
  CallReporting(0, [&] {
    if (f) f();
    return 0;
  });
}

void CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- CustomWindow

CustomWindow::~CustomWindow() { DestroyNow(); }

void CustomWindow::DestroyNow() {
  const HWND window = hwnd();
  if (!window) return;
  // From here on messages go to DefWindowProc: the derived parts may already be gone.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  SetHwnd(nullptr);
  DestroyWindow(window);
}

bool CustomWindow::CreateOfClass(const WindowClassParams& cls, DWORD ex_style, DWORD style, HWND parent,
                                 const RECT& rect, const char* text) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExA(Module(), cls.name, &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = Module();
    wc.hCursor = cls.cursor ? cls.cursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hIcon = cls.icon;
    wc.hIconSm = cls.smallIcon;
    wc.lpszClassName = cls.name;
    if (!RegisterClassExA(&wc)) return false;
  }
  return CreateWindowExA(ex_style, cls.name, text ? text : "", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, Module(), this) != nullptr;
}

bool CustomWindow::CreateCustom(const char* class_name, DWORD ex_style, DWORD style, HWND parent, const RECT& rect,
                                const char* text, HCURSOR cursor) {
  return CreateOfClass({class_name, cursor}, ex_style, style | WS_CHILD, parent, rect, text);
}

bool CustomWindow::CreateTopLevel(const WindowClassParams& cls, DWORD ex_style, DWORD style, HWND owner,
                                  const RECT& rect, const char* text) {
  return CreateOfClass(cls, ex_style, style & ~static_cast<DWORD>(WS_CHILD), owner, rect, text);
}

LRESULT CustomWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r =
          HandlePaint(hwnd(), msg, wp, [this](HDC dc, const RECT& client, const RECT&) { Paint(dc, client); }))
    return *r;
  return DefWindowProcA(hwnd(), msg, wp, lp);
}

void CustomWindow::Paint(HDC, const RECT&) {}

void CustomWindow::Invalidate() const {
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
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
    self->SetHwnd(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CustomWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  const LRESULT result = CallReporting<LRESULT>(0, [&] { return self->Dispatch(msg, wp, lp); });
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->SetHwnd(nullptr);
  }
  return result;
}

// ---- SubclassedControl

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
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), Module(), nullptr));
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

// ---- ModalDialog

INT_PTR ModalDialog::RunModal(HWND owner, const DLGTEMPLATE* dialog_template) {
  return DialogBoxIndirectParamA(Module(), dialog_template, owner, Proc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lp);
  auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!self) return FALSE;
  const INT_PTR result = CallReporting<INT_PTR>(FALSE, [&] { return self->HandleDialogMessage(dialog, msg, wp, lp); });
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(dialog, DWLP_USER, 0);
  return result;
}

}  // namespace ui
