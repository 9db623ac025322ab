#pragma once
// A small flat button that shows a picture (the Stop button): button-face in every state, the
// picture centred, its grey form while disabled, and a tip in the tooltip of the window it lies on.
// Mouse only; BM_CLICK acts like a click.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/click_source.h"
#include "platform/ui/accessible.h"
#include "platform/ui/custom_window.h"
#include "platform/ui/tooltip.h"

namespace ui {

struct PictureButtonParams {
  RECT rect{};                          // in the parent's client pixels, already scaled
  HBITMAP picture = nullptr;            // not owned; must outlive the button
  HBITMAP disabledPicture = nullptr;    // shown while disabled; not owned
  std::string tooltip;                  // empty: none
  Tooltip* tips = nullptr;              // the parent's tooltip the tip joins (not owned); none: no tip
  std::string text;                     // window text (not drawn), for screen readers
  COLORREF face = GetSysColor(COLOR_BTNFACE);
};

class PictureButton : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const PictureButtonParams& params);

  std::function<void()> onClick;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  PictureButtonParams params_;
  UINT_PTR area_tool_ = 0;  // the tip over the button's place, for while it is disabled
  ClickSource click_;
};

}  // namespace ui
