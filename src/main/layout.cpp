/*
 * Turns the designed 96-dpi layout into device pixels for control rectangles and the status bar.
 */
#include "main/layout.h"

RECT DpiScaler::Rect(ControlId id) const {
  const DesignRect& r = DesignedPlace(id).rect;
  const int left = Scale(r.left), top = Scale(r.top);
  // Position and size are each scaled, so at 192 dpi {410, 2, 20, 17} gives {820, 4, 860, 38}.
  return RECT{left, top, left + Scale(r.width), top + Scale(r.height)};
}

int SystemDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : design::kDpi;
  if (dc) ReleaseDC(nullptr, dc);
  // If there is no screen DC or the answer is not positive, the DPI falls back to 96 and scaling
  // is one to one.
  return dpi > 0 ? dpi : design::kDpi;
}

ui::StatusBarParams MainStatusBarParams(const DpiScaler& scaler, HFONT font) {
  ui::StatusBarParams params;
  params.height = scaler.Scale(DesignedPlace(ControlId::MainStatusBar).rect.height);
  params.font = font;
  for (const StatusPanelPlace& p : kStatusPanels)
    params.panels.push_back({p.style, scaler.Scale(p.width), p.align, p.text, p.padding, p.longest, p.yields});
  params.richInset = scaler.Scale(design::kPanelRichInset);
  params.progressTextColor = DesignedPlace(ControlId::MainStatusBar).ink.Get();
  return params;
}
