#include "platform/ui/panel.h"

#include "platform/ui/gdi.h"

namespace ui {

bool Panel::Create(HWND parent, const PanelParams& params) {
  params_ = params;
  return CreateCustom("QbPanel", WS_EX_CONTROLPARENT, WS_VISIBLE | WS_CLIPCHILDREN, parent, params.rect, "");
}

void Panel::Paint(HDC dc, const RECT& client) { FillColor(dc, client, params_.background); }

}  // namespace ui
