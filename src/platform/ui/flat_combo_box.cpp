/*
 * Wraps the system's drop-down-list combo box as an owner-drawn, subclassed control. Create makes
 * the window tall enough for the dropped list, adds the items, then uses FitHeight to bring the
 * closed field back to the asked height. HandleParentMessage answers the parent's WM_MEASUREITEM
 * and WM_DRAWITEM from params_. Paint, reached through HandlePaint, builds its own DRAWITEMSTRUCT
 * for the closed field and sends it down that same drawing path before adding the drop button and
 * the frame. Focus, enable and selection changes only invalidate, leaving the drawing to Paint.
 */
#include "platform/ui/flat_combo_box.h"

#include <algorithm>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/painting.h"

namespace ui {

namespace {

// Fits the closed list to the designed height: the system adds its borders to the field's height.
void FitHeight(HWND combo, int height) {
  // Changing the field's item height changes the window height, so the result is measured again
  // and corrected, up to three times. Example: asked 21, window 24, so diff is -3 and a field of
  // 18 becomes 15. The loop stops when the difference is zero, when the height cannot be read
  // (CB_ERR), or when the new height would be zero or less.
  for (int i = 0; i < 3; ++i) {
    RECT r;
    GetWindowRect(combo, &r);
    const int diff = height - (r.bottom - r.top);
    if (diff == 0) return;
    const LRESULT field = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (field == CB_ERR || field + diff <= 0) return;
    SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + diff);
  }
}

}  // namespace

bool FlatComboBox::Create(HWND parent, const FlatComboBoxParams& params) {
  params_ = params;
  RECT rect = params.rect;
  // The window's height includes the dropped list.
  rect.bottom = rect.top + (params.rect.bottom - params.rect.top) +
                params.itemHeight * static_cast<int>(std::max<size_t>(params.items.size(), 1)) + 2;
  // CBS_OWNERDRAWFIXED makes the system ask the parent to measure and draw. CBS_HASSTRINGS keeps
  // the item texts, so ItemText can read them back.
  DWORD style = WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  if (params.tabStop) style |= WS_TABSTOP;
  if (!CreateSubclassed("COMBOBOX", 0, style, parent, rect, "")) return false;
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(params.font), FALSE);
  for (const auto& item : params.items) SendMessageA(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  // wParam 0 sets the height of the list items; FitHeight then sets the field's height (index -1)
  // separately.
  SendMessageA(hwnd(), CB_SETITEMHEIGHT, 0, params.itemHeight);
  FitHeight(hwnd(), params.rect.bottom - params.rect.top);
  // The index is passed on unchecked; an index out of range leaves no item selected.
  SendMessageA(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(params.selected), 0);
  return true;
}

// Returns CB_ERR (-1) when nothing is selected.
int FlatComboBox::CurSel() const { return static_cast<int>(SendMessageA(hwnd(), CB_GETCURSEL, 0, 0)); }

void FlatComboBox::SetCurSel(int index) {
  SendMessageA(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // A selection set by CB_SETCURSEL sends no CBN_SELCHANGE, so the field is invalidated here
  // instead.
  InvalidateRect(hwnd(), nullptr, FALSE);
}

int FlatComboBox::Count() const { return static_cast<int>(SendMessageA(hwnd(), CB_GETCOUNT, 0, 0)); }

std::string FlatComboBox::ItemText(int index) const {
  // An index out of range gives CB_ERR and an empty string; the buffer holds the length plus the
  // terminator.
  const LRESULT n = SendMessageA(hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR) return {};
  std::vector<char> text(static_cast<size_t>(n) + 1);
  SendMessageA(hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

LRESULT FlatComboBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // HandlePaint routes paint messages to Paint; its third rectangle is not used.
  if (const auto r = HandlePaint(hwnd(), msg, wp, [this](HDC dc, const RECT& client, const RECT&) { Paint(dc, client); }))
    return *r;
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
      // The default runs first, so the control's own focus or enable state is already updated when
      // the invalidation repaints it.
      const LRESULT r = CallDefault(msg, wp, lp);
      InvalidateRect(hwnd(), nullptr, FALSE);
      return r;
    }
    default:
      return CallDefault(msg, wp, lp);
  }
}

bool FlatComboBox::HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // params_ is set before the window is created, so a measure request sent during creation
      // already sees the item height.
      measure->itemHeight = static_cast<UINT>(params_.itemHeight);
      *result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      const bool selected = (item->itemState & ODS_SELECTED) != 0;
      const bool field = (item->itemState & ODS_COMBOBOXEDIT) != 0;
      const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
      // In the closed field the chosen item is highlighted only while the list has the focus.
      const bool highlight = selected && enabled && (!field || GetFocus() == hwnd());
      FillColor(item->hDC, item->rcItem, GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      // itemID is -1 when no item is chosen (an empty list, or CB_ERR from CurSel in Paint); then
      // only the background is filled.
      if (item->itemID != static_cast<UINT>(-1)) {
        const std::string text = ItemText(static_cast<int>(item->itemID));
        SelectedObject font(item->hDC, params_.font);
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, !enabled    ? GetSysColor(COLOR_GRAYTEXT)
                                : highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                            : GetSysColor(COLOR_WINDOWTEXT));
        RECT r = item->rcItem;
        // A two-pixel left inset keeps the text off the edge.
        r.left += 2;
        DrawTextA(item->hDC, text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
      if (field && (item->itemState & ODS_FOCUS) && GetFocus() == hwnd()) DrawFocusRect(item->hDC, &item->rcItem);
      *result = TRUE;
      (void)wp;
      return true;
    }
    case WM_COMMAND:
      // A selection change invalidates the control so the field is redrawn. Returning false lets
      // the parent's own WM_COMMAND handling still run.
      if (HIWORD(wp) == CBN_SELCHANGE) InvalidateRect(hwnd(), nullptr, FALSE);
      return false;  // the parent may still see it
    default:
      return false;
  }
}

void FlatComboBox::Paint(HDC dc, const RECT& client) {
  const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  // The drop button is as wide as the system's vertical scroll bar.
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  FillColor(dc, client, GetSysColor(COLOR_WINDOW));

  // The field, drawn as the owner-draw item would be.
  const int index = CurSel();
  // The field is inset 2 pixels from the frame and stops 2 pixels short of the drop button.
  RECT field{client.left + 2, client.top + 2, client.right - button - 2, client.bottom - 2};
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = static_cast<UINT>(id());
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  // Paint builds the draw item the system would send for the field, using CurSel's index. It
  // routes the item through HandleParentMessage so the field looks the same whichever path draws
  // it.
  item.itemState = ODS_COMBOBOXEDIT | (GetFocus() == hwnd() ? ODS_SELECTED | ODS_FOCUS : 0);
  item.hwndItem = hwnd();
  item.hDC = dc;
  item.rcItem = field;
  LRESULT ignored = 0;
  // The result is discarded; only the drawing matters.
  HandleParentMessage(WM_DRAWITEM, static_cast<WPARAM>(id()), reinterpret_cast<LPARAM>(&item), &ignored);

  // The drop button: button face, a black line on its left, a black arrow.
  const COLORREF ink = enabled ? params_.borderColor : GetSysColor(COLOR_GRAYTEXT);
  const RECT drop{client.right - button - 1, client.top + 1, client.right - 1, client.bottom - 1};
  FillColor(dc, drop, GetSysColor(COLOR_BTNFACE));
  FillColor(dc, {drop.left, drop.top, drop.left + 1, drop.bottom}, ink);
  // cx centres on the part of the button to the right of its one-pixel line.
  const int cx = (drop.left + 1 + drop.right) / 2, cy = (drop.top + drop.bottom) / 2;
  // half is button/5, at least 2. With a 17-pixel button half is 3, giving rows 7, 5, 3 and 1
  // pixels wide, starting half/2 above the centre.
  const int half = std::max(2, button / 5);
  for (int row = 0; row <= half; ++row)  // a filled triangle, point down
    FillColor(dc, {cx - half + row, cy - half / 2 + row, cx + half - row + 1, cy - half / 2 + row + 1}, ink);

  // The frame is drawn last, so it lies over the edges of the field and the button.
  FrameColor(dc, client, ink);
}

AccessibleInfo FlatComboBox::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_COMBOBOX;
  // With no selection, CurSel is CB_ERR and ItemText returns an empty value.
  info.value = ItemText(CurSel());
  const bool dropped = SendMessageA(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
  info.state = STATE_SYSTEM_HASPOPUP | (dropped ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED);
  info.focusable = true;
  return info;
}

}  // namespace ui
