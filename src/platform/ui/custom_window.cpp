#include "platform/ui/custom_window.h"

#include "platform/ui/error_report.h"
#include "platform/ui/painting.h"

namespace ui {

namespace {

// Whether the window has anything outside its client area for WM_NCPAINT to draw.
bool HasFrame(HWND hwnd) {
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE), ex_style = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  return (style & (WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) != 0 ||
         (ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME)) != 0;
}

}  // namespace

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
  const HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExA(module, cls.name, &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = module;
    wc.hCursor = cls.cursor ? cls.cursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hIcon = cls.icon;
    wc.hIconSm = cls.smallIcon;
    wc.lpszClassName = cls.name;
    if (!RegisterClassExA(&wc)) return false;
  }
  return CreateWindowExA(ex_style, cls.name, text ? text : "", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, module, this) != nullptr;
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
  // A frameless control has no frame to draw, and DefWindowProc would still borrow a DC for it:
  // at start, when every control is shown at once, that is a round trip each.
  if (msg == WM_NCPAINT && !HasFrame(hwnd)) return 0;
  const LRESULT result = CallReporting<LRESULT>(0, [&] { return self->Dispatch(msg, wp, lp); });
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->SetHwnd(nullptr);
  }
  return result;
}

}  // namespace ui
