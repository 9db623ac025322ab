#pragma once
// A plain container of one colour with no border (Panel1). It never takes the keyboard focus
// itself; Tab moves through its children (WS_EX_CONTROLPARENT).
#include <windows.h>

#include "platform/ui/custom_window.h"

namespace ui {

struct PanelParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  COLORREF background = RGB(255, 255, 255);
};

class Panel : public CustomWindow {
 public:
  bool Create(HWND parent, const PanelParams& params);
  COLORREF background() const { return params_.background; }

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  PanelParams params_;
};

}  // namespace ui
