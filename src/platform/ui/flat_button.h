#pragma once
// A flat push button drawn by us (the Start button): a white face that shades towards a tint under
// the mouse and while pressed, a black border in every state, a hand cursor. Mouse only: it never
// takes the keyboard focus and has no key. A BM_CLICK acts like a click.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/click_source.h"
#include "platform/ui/accessible.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct FlatButtonParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  std::string text;
  HFONT font = nullptr;  // not owned; must outlive the button
  COLORREF textColor = RGB(255, 0, 0);
  COLORREF face = RGB(255, 255, 255);
  COLORREF hotShade = RGB(254, 196, 196);  // bottom colour of the shade under the mouse / pressed
  COLORREF border = RGB(0, 0, 0);
};

class FlatButton : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const FlatButtonParams& params);
  void SetText(const std::string& text);

  std::function<void()> onClick;

  bool Hot() const { return hot_; }
  bool Pressed() const { return click_.Pressed(); }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  FlatButtonParams params_;
  bool hot_ = false;
  ClickSource click_;  // no SetFocus on a press: the button is for the mouse only
};

}  // namespace ui
