/*
 * Draws and runs a self-painted check box. Create widens the window to fit the box, the gap and
 * the caption, then creates the custom window; after that, all input arrives through
 * HandleMessage. Mouse input handled by click_, and Space key-up, lead to Toggle. Toggle flips
 * checked_ through SetChecked and then passes onClick to Guarded. BM_SETCHECK and SetChecked
 * change the state without running onClick. Paint redraws everything from checked_, the enabled
 * state and the focus, and DescribeAccessible reports the same state.
 */
#include "platform/ui/flat_check_box.h"

#include <algorithm>

#include "platform/ui/error_report.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window_text.h"

namespace ui {

namespace {

// The box is 13 pixels at the designed height of 17; it grows with the control.
int BoxSize(const RECT& client) { return MulDiv(client.bottom - client.top, 13, 17); }
// The space between the box and the caption is 4/13 of the box. A 13-pixel box gets 4 pixels and a
// 26-pixel box gets 8.
int Gap(int box) { return MulDiv(box, 4, 13); }

}  // namespace

bool FlatCheckBox::Create(HWND parent, const FlatCheckBoxParams& params) {
  params_ = params;
  checked_ = params.checked;
  // Worked width: a rect 17 pixels high gives box 13 and gap 4. With a 50-pixel caption the width
  // is 13 + 4 + 50 + 2 = 69, and FitWidth places it according to autoWidth.
  if (params.autoWidth != AutoWidth::None) {
    const int box = BoxSize(params.rect);
    const LONG width = box + Gap(box) + MeasureText(params.font, params.text).cx + 2;
    params_.rect = FitWidth(params.rect, params.autoWidth, width);
  }
  // The window is created from params_.rect, which holds the fitted width; params.rect still holds
  // the caller's original.
  return CreateCustom("QbFlatCheckBox", 0, WS_VISIBLE | (params.tabStop ? WS_TABSTOP : 0), parent, params_.rect,
                      params.text.c_str());
}

void FlatCheckBox::SetChecked(bool checked) {
  // An unchanged state returns early, so repeated BM_SETCHECK with the same value causes no
  // repaint.
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate();
}

// A disabled control ignores clicks and Space. onClick runs only after the state has flipped, so a
// handler reading Checked() sees the new value.
void FlatCheckBox::Toggle() {
  if (!IsWindowEnabled(hwnd())) return;
  SetChecked(!checked_);
  Guarded(onClick);
}

LRESULT FlatCheckBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // HandleTextMessage sees each message first, with params_.font; any value it returns is the
  // answer, and nothing further runs.
  if (const auto r = HandleTextMessage(msg, wp, lp, params_.font)) return *r;
  // Focus is taken on the press, before click_ sees the message, so the focus rectangle is shown
  // even when the click goes on to toggle.
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) SetFocus(hwnd());
  // When click_ answers the message, its answer is returned; the lambda is what it is given to
  // call for a click.
  if (const auto r = click_.Handle(hwnd(), msg, wp, lp, [this] { Toggle(); })) return *r;
  switch (msg) {
    case BM_GETCHECK:
      return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Any value other than BST_CHECKED, including BST_INDETERMINATE, clears the box.
      SetChecked(wp == BST_CHECKED);
      return 0;
    case WM_KEYUP:
      // The toggle happens on key-up, so holding Space (which repeats only WM_KEYDOWN) flips the
      // box once.
      if (wp == VK_SPACE) Toggle();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // A focus change only alters the focus rectangle that Paint draws, so a repaint is enough.
      Invalidate();
      return 0;
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

// The box is centred vertically. In a 21-pixel client the box is MulDiv(21, 13, 17) = 16, and top
// = (21 - 16) / 2 = 2.
void FlatCheckBox::Paint(HDC dc, const RECT& client) {
  FillColor(dc, client, params_.background);
  const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  const int box = BoxSize(client);
  const int top = client.top + (client.bottom - client.top - box) / 2;
  const RECT box_rect{client.left, top, client.left + box, top + box};
  FillColor(dc, box_rect, RGB(255, 255, 255));
  const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  FrameColor(dc, box_rect, ink);
  if (checked_) {
    // A tick of two strokes, two pixels thick (scaled with the box).
    Pen pen(CreatePen(PS_SOLID, std::max(2, box / 6), ink));
    SelectedObject selected_pen(dc, pen.get());
    // The points are in thirteenths of the box. For a 13-pixel box they sit at offsets (3,6),
    // (5,9) and (10,3) from the box's top-left corner.
    const POINT tick[] = {{box_rect.left + box * 3 / 13, top + box * 6 / 13},
                          {box_rect.left + box * 5 / 13, top + box * 9 / 13},
                          {box_rect.left + box * 10 / 13, top + box * 3 / 13}};
    Polyline(dc, tick, 3);
  }

  const std::string text = WindowText(hwnd());
  SelectedObject font(dc, params_.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? params_.textColor : GetSysColor(COLOR_GRAYTEXT));
  // The caption takes the rest of the client to the right of the box and the gap; DT_NOPREFIX
  // keeps an ampersand literal.
  RECT caption{client.left + box + Gap(box), client.top, client.right, client.bottom};
  DrawTextA(dc, text.c_str(), -1, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (GetFocus() == hwnd()) {
    RECT focus = caption;
    // DT_CALCRECT only measures, narrowing focus to the text's extent without drawing. The height
    // is then reset to the client less one pixel at top and bottom, widened one pixel each side,
    // and clipped at the client's right edge.
    DrawTextA(dc, text.c_str(), -1, &focus, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    focus.top = client.top + 1;
    focus.bottom = client.bottom - 1;
    InflateRect(&focus, 1, 0);
    focus.right = std::min(focus.right, client.right);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawFocusRect(dc, &focus);
  }
}

// focusable follows tabStop, and default_action names what a toggle would do from the current
// state.
AccessibleInfo FlatCheckBox::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_CHECKBUTTON;
  info.name = WindowText(hwnd());
  if (checked_) info.state |= STATE_SYSTEM_CHECKED;
  info.focusable = params_.tabStop;
  info.default_action = checked_ ? "Uncheck" : "Check";
  return info;
}

}  // namespace ui
