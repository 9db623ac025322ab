#pragma once
// A clickable label: its text on a white background with a hand cursor; a click or BM_CLICK runs
// onClick. Never takes the keyboard focus.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/click_source.h"
#include "platform/ui/accessible.h"
#include "platform/ui/auto_width.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct LinkLabelParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  std::string text;
  HFONT font = nullptr;  // not owned (red bold underlined Tahoma for our links)
  COLORREF textColor = RGB(255, 0, 0);
  COLORREF background = RGB(255, 255, 255);
  AutoWidth autoWidth = AutoWidth::None;
};

class LinkLabel : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const LinkLabelParams& params);
  void SetText(const std::string& text);

  std::function<void()> onClick;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  LinkLabelParams params_;
  ClickSource click_;
};

}  // namespace ui
