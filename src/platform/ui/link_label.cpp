#include "platform/ui/link_label.h"

#include <windowsx.h>

#include "platform/ui/font.h"
#include "platform/ui/gdi.h"

namespace ui {

bool LinkLabel::Create(HWND parent, const LinkLabelSpec& spec) {
  spec_ = spec;
  RECT rect = spec.rect;
  if (spec.autoWidth != AutoWidth::None) {
    const LONG width = MeasureText(spec.font, spec.text).cx;
    if (spec.autoWidth == AutoWidth::KeepCentre) rect.left = (spec.rect.left + spec.rect.right - width) / 2;
    rect.right = rect.left + width;
  }
  spec_.rect = rect;
  return CreateCustom("QbLinkLabel", 0, WS_VISIBLE, parent, rect, spec.text.c_str(),
                      LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
}

void LinkLabel::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

LRESULT LinkLabel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      SetCapture(hwnd());
      return 0;
    case WM_LBUTTONUP: {
      if (!pressed_) return 0;
      pressed_ = false;
      ReleaseCapture();
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (PtInRect(&client, at) && IsWindowEnabled(hwnd())) Guarded(onClick);
      return 0;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd())) Guarded(onClick);
      return 0;
    case WM_SETTEXT: {
      const LRESULT r = CustomWindow::HandleMessage(msg, wp, lp);
      Invalidate();
      return r;
    }
    case WM_ENABLE:
      Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(spec_.font);
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

void LinkLabel::Paint(HDC dc, const RECT& client) {
  FillColor(dc, client, spec_.background);
  char text[512] = {};
  GetWindowTextA(hwnd(), text, sizeof(text));
  SelectedObject font(dc, spec_.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd()) ? spec_.textColor : GetSysColor(COLOR_GRAYTEXT));
  RECT r = client;
  DrawTextA(dc, text, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace ui
