#include "main/layout.h"

RECT DpiScaler::Rect(ControlId id) const {
  const DesignRect& r = DesignedPlace(id).rect;
  const int left = Scale(r.left), top = Scale(r.top);
  return RECT{left, top, left + Scale(r.width), top + Scale(r.height)};
}

int SystemDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : design::kDpi;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : design::kDpi;
}
