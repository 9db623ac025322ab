/*
 * Gives a system edit control a flat one-pixel border and its own colours. The free functions do
 * the border work. HandleFlatBorder takes WM_NCCALCSIZE to give up one pixel all round, WM_NCPAINT
 * to paint the frame there, and WM_PRINT to add the frame to a printed image. ApplyFlatBorder
 * forces the first recalculation. FlatEdit::Create makes the subclassed edit and applies the
 * border and the font. Its HandleMessage puts HandleFlatBorder ahead of its own handling of Enter,
 * focus and enabling. Colours come from the parent's WM_CTLCOLOR questions, answered through
 * AnswerEditColours with the brushes made in Create.
 */
#include "platform/ui/flat_edit.h"

#include <commctrl.h>

#include "platform/ui/window_text.h"

namespace ui {

void ApplyFlatBorder(HWND hwnd) {
  // SWP_FRAMECHANGED, with no move or resize, makes the system send WM_NCCALCSIZE again, this time
  // through the subclass procedure.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ShrinkClientForBorder(WPARAM, LPARAM lp) {
  // Both forms of the message carry the proposed client rectangle first.
  RECT* client = reinterpret_cast<RECT*>(lp);
  // One pixel comes off each side: a proposed client of 100 by 20 becomes 98 by 18.
  InflateRect(client, -1, -1);
}

void PaintFlatBorder(HWND hwnd, COLORREF color) {
  NonClientDC dc(hwnd);
  RECT r;
  GetWindowRect(hwnd, &r);
  // The window rectangle is moved to origin 0,0 because the non-client DC's coordinates start at
  // the window's top-left corner.
  OffsetRect(&r, -r.left, -r.top);
  FrameColor(dc.get(), r, color);
}

void PrintFlatBorder(HWND hwnd, WPARAM wp, LPARAM lp, COLORREF color) {
  // Only a WM_PRINT that asks for the non-client area gets the border; wp is the DC to draw on.
  if (!(lp & PRF_NONCLIENT)) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  OffsetRect(&r, -r.left, -r.top);
  FrameColor(reinterpret_cast<HDC>(wp), r, color);
}

std::optional<LRESULT> HandleFlatBorder(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool border, COLORREF color) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      // The default computes the client rectangle first, and the border is then taken out of its
      // result.
      const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
      if (border) ShrinkClientForBorder(wp, lp);
      return r;
    }
    case WM_NCPAINT:
      // Without a border, the system's own non-client painting runs.
      if (!border) return DefSubclassProc(hwnd, msg, wp, lp);
      PaintFlatBorder(hwnd, color);
      return 0;
    case WM_PRINT: {
      // The default leaves the DC clipped to the client area; the border goes on a clean state.
      const int saved = SaveDC(reinterpret_cast<HDC>(wp));
      const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
      RestoreDC(reinterpret_cast<HDC>(wp), saved);
      if (border) PrintFlatBorder(hwnd, wp, lp, color);
      return r;
    }
    default:
      return std::nullopt;
  }
}

bool FlatEdit::Create(HWND parent, const FlatEditParams& params) {
  params_ = params;
  background_.Reset(CreateSolidBrush(params.background));
  disabled_background_.Reset(CreateSolidBrush(params.disabledBackground));
  DWORD style = WS_VISIBLE | ES_AUTOHSCROLL | ES_LEFT;
  if (params.readOnly) style |= ES_READONLY;
  if (params.tabStop) style |= WS_TABSTOP;
  if (!CreateSubclassed("EDIT", 0, style, parent, params.rect, params.text.c_str())) return false;
  if (params.border) ApplyFlatBorder(hwnd());
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(params.font), FALSE);
  // 0 lifts the limit to the largest the control allows.
  SendMessageA(hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(params.maxLength), 0);
  return true;
}

std::string FlatEdit::Text() const { return WindowText(hwnd()); }

void FlatEdit::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

LRESULT FlatEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleFlatBorder(hwnd(), msg, wp, lp, params_.border, params_.borderColor)) return *r;
  switch (msg) {
    case WM_CHAR:
      if (wp == '\r' || wp == '\n') return 0;  // Enter does nothing here
      return CallDefault(msg, wp, lp);
    case WM_SETFOCUS: {
      const LRESULT r = CallDefault(msg, wp, lp);
      // A click places the caret itself; only focus from the keyboard selects everything.
      if (params_.selectAllOnFocus && GetKeyState(VK_LBUTTON) >= 0) SendMessageA(hwnd(), EM_SETSEL, 0, -1);
      return r;
    }
    case WM_ENABLE: {
      const LRESULT r = CallDefault(msg, wp, lp);
      // TRUE erases the background, so the new enabled or disabled brush covers the whole client
      // area.
      InvalidateRect(hwnd(), nullptr, TRUE);
      return r;
    }
    default:
      return CallDefault(msg, wp, lp);
  }
}

std::optional<LRESULT> AnswerEditColours(UINT msg, WPARAM wp, COLORREF text, COLORREF background, HBRUSH brush) {
  if (msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORSTATIC) return std::nullopt;
  HDC dc = reinterpret_cast<HDC>(wp);
  SetTextColor(dc, text);
  SetBkColor(dc, background);
  // The system paints with the returned brush, so it must stay alive while the control exists;
  // FlatEdit keeps it in background_ or disabled_background_.
  return reinterpret_cast<LRESULT>(brush);
}

bool FlatEdit::HandleParentMessage(UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
  // The colour set follows the enabled state at the moment of asking. An enabled field uses the
  // params_ colours; a disabled one uses grey text on disabledBackground.
  const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  const auto answer = enabled ? AnswerEditColours(msg, wp, params_.textColor, params_.background, background_.get())
                              : AnswerEditColours(msg, wp, GetSysColor(COLOR_GRAYTEXT), params_.disabledBackground,
                                                  disabled_background_.get());
  if (answer) *result = *answer;
  return answer.has_value();
}

AccessibleInfo FlatEdit::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_TEXT;
  info.value = Text();
  if (params_.readOnly) info.state |= STATE_SYSTEM_READONLY;
  info.focusable = true;
  return info;
}

}  // namespace ui
