#include "platform/ui/panel.h"

#include "platform/ui/gdi.h"

namespace ui {

bool Panel::Create(HWND parent, const PanelSpec& spec) {
  spec_ = spec;
  return CreateCustom("QbPanel", WS_EX_CONTROLPARENT, WS_VISIBLE | WS_CLIPCHILDREN, parent, spec.rect, "");
}

void Panel::Paint(HDC dc, const RECT& client) { FillColor(dc, client, spec_.background); }

}  // namespace ui
