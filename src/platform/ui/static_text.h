#pragma once
// A line of plain text on a background of one colour; never takes the keyboard focus.
#include <windows.h>

#include <string>

#include "platform/ui/accessible.h"
#include "platform/ui/auto_width.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct StaticTextParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  std::string text;
  HFONT font = nullptr;  // not owned
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF background = RGB(255, 255, 255);
  AutoWidth autoWidth = AutoWidth::None;
};

class StaticText : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const StaticTextParams& params);
  void SetText(const std::string& text);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  StaticTextParams params_;
};

// Draws a window's text as a label: one line from the top left on `background`, greyed while the
// window is disabled; shared with the link label.
void PaintLabelText(HDC dc, HWND hwnd, const RECT& client, HFONT font, COLORREF textColor, COLORREF background);

}  // namespace ui
