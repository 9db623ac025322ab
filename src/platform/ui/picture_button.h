#pragma once
// A small flat button that shows a picture (the Stop button): button-face in every state, the
// picture centred, its grey form while disabled, and a tooltip of its own. Mouse only; BM_CLICK
// acts like a click.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/click_source.h"
#include "platform/ui/accessible.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct PictureButtonParams {
  RECT rect{};                          // in the parent's client pixels, already scaled
  HBITMAP picture = nullptr;            // not owned; must outlive the button
  HBITMAP disabledPicture = nullptr;    // shown while disabled; not owned
  std::string tooltip;                  // empty: none
  std::string text;                     // window text (not drawn), for screen readers
  COLORREF face = GetSysColor(COLOR_BTNFACE);
};

class PictureButton : public CustomWindow, public AccessibleControl {
 public:
  PictureButton() = default;
  ~PictureButton() override;
  bool Create(HWND parent, const PictureButtonParams& params);

  std::function<void()> onClick;

  HWND tooltip() const { return tooltip_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  PictureButtonParams params_;
  HWND tooltip_ = nullptr;
  ClickSource click_;
};

}  // namespace ui
