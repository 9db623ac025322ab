#include "platform/ui/link_label.h"

#include "platform/ui/error_report.h"
#include "platform/ui/font.h"
#include "platform/ui/static_text.h"
#include "platform/ui/window_text.h"

namespace ui {

bool LinkLabel::Create(HWND parent, const LinkLabelParams& params) {
  params_ = params;
  RECT rect = params.rect;
  if (params.autoWidth != AutoWidth::None) {
    const LONG width = MeasureText(params.font, params.text).cx;
    if (params.autoWidth == AutoWidth::KeepCentre) rect.left = (params.rect.left + params.rect.right - width) / 2;
    rect.right = rect.left + width;
  }
  params_.rect = rect;
  return CreateCustom("QbLinkLabel", 0, WS_VISIBLE, parent, rect, params.text.c_str(),
                      LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
}

void LinkLabel::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

LRESULT LinkLabel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleTextMessage(msg, wp, lp, params_.font)) return *r;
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
  PaintLabelText(dc, hwnd(), client, params_.font, params_.textColor, params_.background);
}

AccessibleInfo LinkLabel::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_LINK;
  info.name = WindowText(hwnd());
  info.state = STATE_SYSTEM_LINKED;
  info.default_action = "Jump";
  return info;
}

}  // namespace ui
