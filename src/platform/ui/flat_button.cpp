#include "platform/ui/flat_button.h"

#include "platform/ui/gdi.h"
#include "platform/ui/window_text.h"

namespace ui {

bool FlatButton::Create(HWND parent, const FlatButtonParams& params) {
  params_ = params;
  return CreateCustom("QbFlatButton", 0, WS_VISIBLE, parent, params.rect, params.text.c_str(),
                      LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
}

void FlatButton::SetText(const std::string& text) {
  SetWindowTextA(hwnd(), text.c_str());
  Invalidate();
}

LRESULT FlatButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleTextMessage(msg, wp, lp, params_.font)) return *r;
  if (msg == WM_ENABLE && !wp) hot_ = false;
  if (const auto r = click_.Handle(hwnd(), msg, wp, lp, onClick)) return *r;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd(), 0};
        TrackMouseEvent(&track);
        Invalidate();
      }
      return 0;
    case WM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      return 0;
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

void FlatButton::Paint(HDC dc, const RECT& client) {
  const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  if (enabled && (hot_ || click_.Pressed()))
    VerticalGradient(dc, client, params_.face, params_.hotShade);
  else
    FillColor(dc, client, params_.face);
  FrameColor(dc, client, params_.border);

  const std::string text = WindowText(hwnd());
  SelectedObject font(dc, params_.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? params_.textColor : GetSysColor(COLOR_GRAYTEXT));
  RECT r = client;
  if (click_.Pressed()) OffsetRect(&r, 1, 1);
  DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

AccessibleInfo FlatButton::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_PUSHBUTTON;
  info.name = WindowText(hwnd());
  info.default_action = "Press";
  return info;
}

}  // namespace ui
