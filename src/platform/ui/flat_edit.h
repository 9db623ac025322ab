#pragma once
// A one-line edit field drawn flat: a one-pixel border of one colour (or none), its background
// colour while enabled and white while disabled. Enter does nothing. Optional: a length limit,
// selecting the whole text when it receives the focus, read-only, no keyboard stop.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/accessible.h"
#include "platform/ui/subclassed_control.h"

namespace ui {

struct FlatEditParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  std::string text;
  HFONT font = nullptr;  // not owned
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF disabledBackground = RGB(255, 255, 255);
  bool border = true;
  COLORREF borderColor = RGB(0, 0, 0);
  int maxLength = 0;  // 0: no limit
  bool selectAllOnFocus = false;
  bool readOnly = false;
  bool tabStop = true;
};

class FlatEdit : public SubclassedControl, public AccessibleControl {
 public:
  bool Create(HWND parent, const FlatEditParams& params);
  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

 private:
  FlatEditParams params_;
  Brush background_;
  Brush disabled_background_;
};

// A one-pixel border of our own around a system edit, in its non-client area. The edit control
// would turn WS_BORDER into a border drawn inside its client area in the system's look, so the
// field is made without it and these are called from its WM_NCCALCSIZE (after the default) and
// WM_NCPAINT; ApplyFlatBorder makes the system ask for the frame again after subclassing.
// PrintFlatBorder adds it to a WM_PRINT that asks for the non-client area (PrintWindow).
void ApplyFlatBorder(HWND hwnd);
void ShrinkClientForBorder(WPARAM wp, LPARAM lp);
void PaintFlatBorder(HWND hwnd, COLORREF color);
void PrintFlatBorder(HWND hwnd, WPARAM wp, LPARAM lp, COLORREF color);
// All of the above for a subclassed edit's WM_NCCALCSIZE, WM_NCPAINT and WM_PRINT (the system's
// own handling alone when `border` is false): the answer, or nothing for any other message.
std::optional<LRESULT> HandleFlatBorder(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool border, COLORREF color);
// The answer to the colour question a system edit asks its parent (WM_CTLCOLOREDIT, and
// WM_CTLCOLORSTATIC for a read-only or disabled one): `text` and `background` set on the DC it
// brings, and `brush` (of the background) to paint with. Nothing for any other message.
std::optional<LRESULT> AnswerEditColours(UINT msg, WPARAM wp, COLORREF text, COLORREF background, HBRUSH brush);

}  // namespace ui
