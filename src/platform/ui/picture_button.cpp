#include "platform/ui/picture_button.h"

#include <commctrl.h>

#include "platform/ui/gdi.h"
#include "platform/ui/window_text.h"

namespace ui {

PictureButton::~PictureButton() {
  if (tooltip_) DestroyWindow(tooltip_);
}

bool PictureButton::Create(HWND parent, const PictureButtonParams& params) {
  params_ = params;
  if (!CreateCustom("QbPictureButton", 0, WS_VISIBLE, parent, params.rect, params.text.c_str())) return false;
  if (params.tooltip.empty()) return true;

  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (!tooltip_) return true;  // a missing tooltip is no reason to fail the button
  // Two tools with the same text: one on the button itself, and one on its rectangle in the parent,
  // because a disabled window gets no mouse messages and the parent receives them instead.
  TTTOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd());
  tool.lpszText = const_cast<char*>(params_.tooltip.c_str());
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  TTTOOLINFOA area{};
  area.cbSize = sizeof(area);
  area.uFlags = TTF_SUBCLASS;
  area.hwnd = parent;
  area.uId = 1;
  area.rect = params.rect;
  area.lpszText = const_cast<char*>(params_.tooltip.c_str());
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&area));
  return true;
}

LRESULT PictureButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = click_.Handle(hwnd(), msg, wp, lp, onClick)) return *r;
  switch (msg) {
    case WM_WINDOWPOSCHANGED:
      if (tooltip_) {
        // Keep the parent-side tool on the button's place.
        RECT r;
        GetWindowRect(hwnd(), &r);
        MapWindowPoints(nullptr, GetParent(hwnd()), reinterpret_cast<POINT*>(&r), 2);
        TTTOOLINFOA area{};
        area.cbSize = sizeof(area);
        area.hwnd = GetParent(hwnd());
        area.uId = 1;
        area.rect = r;
        SendMessageA(tooltip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&area));
      }
      return CustomWindow::HandleMessage(msg, wp, lp);
    case WM_DESTROY:
      if (tooltip_) {
        DestroyWindow(tooltip_);
        tooltip_ = nullptr;
      }
      return 0;
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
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
