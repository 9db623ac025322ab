#pragma once
// A check box drawn flat: a white box with a black border and black tick, the caption beside it,
// and its width following the caption. Answers BM_GETCHECK, BM_SETCHECK and BM_CLICK; Space
// toggles it when it has the focus. onClick runs after every change by the user or BM_CLICK.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/click_source.h"
#include "platform/ui/accessible.h"
#include "platform/ui/auto_width.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct FlatCheckBoxParams {
  RECT rect{};  // in the parent's client pixels, already scaled; the width follows autoWidth
  std::string text;
  HFONT font = nullptr;  // not owned
  COLORREF textColor = RGB(255, 0, 0);
  COLORREF background = RGB(255, 255, 255);  // around the box: the parent's colour
  AutoWidth autoWidth = AutoWidth::KeepLeft;  // from the box, the gap and the text
  bool checked = false;
  bool tabStop = true;
};

class FlatCheckBox : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const FlatCheckBoxParams& params);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);  // does not run onClick

  std::function<void()> onClick;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  void Toggle();
  FlatCheckBoxParams params_;
  bool checked_ = false;
  ClickSource click_;
};

}  // namespace ui
