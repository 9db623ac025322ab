#include "platform/ui/picture_button.h"

#include <commctrl.h>

#include "platform/ui/gdi.h"
#include "platform/ui/window_text.h"

namespace ui {

namespace {

RECT PlaceInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

bool PictureButton::Create(HWND parent, const PictureButtonParams& params) {
  params_ = params;
  if (!CreateCustom("QbPictureButton", 0, WS_VISIBLE, parent, params.rect, params.text.c_str())) return false;
  if (params.tooltip.empty() || !params.tips) return true;
  // The tip on the button, and on its place in the parent: a disabled window gets no mouse
  // messages, the parent gets them instead.
  const std::string tip = params.tooltip;
  params_.tips->AddWindow(hwnd(), [tip] { return tip; });
  area_tool_ = params_.tips->Add(PlaceInParent(hwnd()), [tip] { return tip; });
  return true;
}

LRESULT PictureButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (params_.tips) params_.tips->Relay(hwnd(), msg, wp, lp);
  if (const auto r = click_.Handle(hwnd(), msg, wp, lp, onClick)) return *r;
  if (msg == WM_WINDOWPOSCHANGED && area_tool_) params_.tips->Place(area_tool_, PlaceInParent(hwnd()));
  return CustomWindow::HandleMessage(msg, wp, lp);
}

void PictureButton::Paint(HDC dc, const RECT& client) {
  FillColor(dc, client, params_.face);
  const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  HBITMAP picture = !enabled && params_.disabledPicture ? params_.disabledPicture : params_.picture;
  const SIZE size = BitmapSize(picture);
  int x = client.left + (client.right - client.left - size.cx) / 2;
  int y = client.top + (client.bottom - client.top - size.cy) / 2;
  if (click_.Pressed()) ++x, ++y;
  DrawBitmap(dc, picture, x, y);
}

AccessibleInfo PictureButton::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_PUSHBUTTON;
  // A picture without a caption is known by its tooltip.
  info.name = WindowText(hwnd());
  if (info.name.empty()) info.name = params_.tooltip;
  info.default_action = "Press";
  return info;
}

}  // namespace ui
