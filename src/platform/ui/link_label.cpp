#include "platform/ui/link_label.h"

#include "platform/ui/font.h"
#include "platform/ui/static_text.h"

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
  if (const auto r = HandleTextMessage(msg, wp, lp, spec_.font)) return *r;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (press_.Handle(hwnd(), msg, lp).clicked) Guarded(onClick);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd())) Guarded(onClick);
      return 0;
    case WM_ENABLE:
      Invalidate();
      return 0;
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

void LinkLabel::Paint(HDC dc, const RECT& client) {
  PaintLabelText(dc, hwnd(), client, spec_.font, spec_.textColor, spec_.background);
}

}  // namespace ui
