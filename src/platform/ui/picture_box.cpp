#include "platform/ui/picture_box.h"

#include <cmath>

#include "platform/ui/gdi.h"

namespace ui {

bool PictureBox::Create(HWND parent, const PictureBoxSpec& spec) {
  spec_ = spec;
  const SIZE size = BitmapSize(spec.picture);
  const RECT rect{spec.place.x, spec.place.y, spec.place.x + static_cast<LONG>(std::lround(size.cx * spec.scale)),
                  spec.place.y + static_cast<LONG>(std::lround(size.cy * spec.scale))};
  return CreateCustom("QbPictureBox", 0, WS_VISIBLE, parent, rect, "");
}

void PictureBox::Paint(HDC dc, const RECT& client) { DrawBitmapStretched(dc, spec_.picture, client); }

}  // namespace ui
