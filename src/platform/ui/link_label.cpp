#include "platform/ui/link_label.h"

#include "platform/ui/font.h"
#include "platform/ui/static_text.h"
#include "platform/ui/window_text.h"

namespace ui {

bool LinkLabel::Create(HWND parent, const LinkLabelParams& params) {
  params_ = params;
  if (params.autoWidth != AutoWidth::None)
    params_.rect = FitWidth(params.rect, params.autoWidth, MeasureText(params.font, params.text).cx);
  return CreateCustom("QbLinkLabel", 0, WS_VISIBLE, parent, params_.rect, params.text.c_str(),
                      LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
}

void LinkLabel::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

LRESULT LinkLabel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleTextMessage(msg, wp, lp, params_.font)) return *r;
  if (const auto r = click_.Handle(hwnd(), msg, wp, lp, onClick)) return *r;
  return CustomWindow::HandleMessage(msg, wp, lp);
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
