#include "platform/ui/static_text.h"

#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window_text.h"

namespace ui {

bool StaticText::Create(HWND parent, const StaticTextParams& params) {
  params_ = params;
  if (params.autoWidth != AutoWidth::None)
    params_.rect = FitWidth(params.rect, params.autoWidth, MeasureText(params.font, params.text).cx);
  return CreateCustom("QbStaticText", 0, WS_VISIBLE, parent, params_.rect, params.text.c_str());
}

void StaticText::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

LRESULT StaticText::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleTextMessage(msg, wp, lp, params_.font)) return *r;
  switch (msg) {
    case WM_ENABLE:
      Invalidate();
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks belong to the parent, as on a label
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

void PaintLabelText(HDC dc, HWND hwnd, const RECT& client, HFONT font, COLORREF textColor, COLORREF background) {
  FillColor(dc, client, background);
  const std::string text = WindowText(hwnd);
  SelectedObject selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : GetSysColor(COLOR_GRAYTEXT));
  RECT r = client;
  DrawTextA(dc, text.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void StaticText::Paint(HDC dc, const RECT& client) {
  PaintLabelText(dc, hwnd(), client, params_.font, params_.textColor, params_.background);
}

AccessibleInfo StaticText::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_STATICTEXT;
  info.name = WindowText(hwnd());
  info.state = STATE_SYSTEM_READONLY;
  return info;
}

}  // namespace ui
