#include "platform/ui/picture_box.h"

#include <cmath>

#include "platform/ui/gdi.h"

namespace ui {

bool PictureBox::Create(HWND parent, const PictureBoxParams& params) {
  params_ = params;
  const SIZE size = BitmapSize(params.picture);
  const RECT rect{params.place.x, params.place.y, params.place.x + static_cast<LONG>(std::lround(size.cx * params.scale)),
                  params.place.y + static_cast<LONG>(std::lround(size.cy * params.scale))};
  return CreateCustom("QbPictureBox", 0, WS_VISIBLE, parent, rect, "");
}

void PictureBox::Paint(HDC dc, const RECT& client) { DrawBitmapStretched(dc, params_.picture, client); }

}  // namespace ui
