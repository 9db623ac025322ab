#include "platform/ui/status_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/painting.h"
#include "platform/ui/progress_bands.h"
#include "platform/ui/rich_label.h"

namespace ui {

std::vector<int> PanelRightEdges(const std::vector<int>& widths) {
  std::vector<int> edges;
  int edge = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    edge += widths[i];
    edges.push_back(i + 1 == widths.size() ? -1 : edge);
  }
  return edges;
}

namespace {

std::vector<int> Widths(const std::vector<StatusPanelParams>& panels) {
  std::vector<int> widths;
  for (const auto& panel : panels) widths.push_back(panel.width);
  return widths;
}

int GripSize(const RECT& bar) { return std::min<int>(GetSystemMetrics(SM_CXVSCROLL), bar.bottom - bar.top); }

std::string Percent(int position) { return std::to_string(position) + "%"; }

// The moving bar: a piece of this share of the panel, moved by one step per tick.
constexpr UINT_PTR kMovingTimer = 1;
constexpr UINT kMovingTickMs = 40;
constexpr int kMovingSteps = 50;
constexpr int kMovingPieceSteps = 12;
constexpr UINT_PTR kProgressTool = 1;

UINT AlignFlag(PanelAlign align) {
  switch (align) {
    case PanelAlign::Centre:
      return DT_CENTER;
    case PanelAlign::Right:
      return DT_RIGHT;
    default:
      return DT_LEFT;
  }
}

}  // namespace

bool StatusBar::Create(HWND parent, const StatusBarParams& params) {
  params_ = params;
  texts_.clear();
  for (const auto& panel : params.panels) texts_.push_back(panel.text);
  // We place the bar ourselves (DockBottom), at the designed height rather than the font's.
  DWORD style = WS_VISIBLE | WS_CLIPCHILDREN | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (params.sizeGrip) style |= SBARS_SIZEGRIP;
  RECT client;
  GetClientRect(parent, &client);
  const RECT rect{0, client.bottom - params.height, client.right, client.bottom};
  if (!CreateSubclassed(STATUSCLASSNAMEA, 0, style, parent, rect, "")) return false;

  if (!params.font) own_font_ = MakeStatusBarFont();
  HFONT font = params.font ? params.font : own_font_.get();
  bold_font_ = MakeBoldCopy(font);
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetPanelWidths(Widths(params.panels));
  for (int i = 0; i < PanelCount(); ++i) {
    // The system bar holds every panel's text, so the standard read messages answer from outside.
    const std::string text = params.panels[i].style == PanelStyle::Progress ? Percent(position_) : texts_[i];
    SendMessageA(hwnd(), SB_SETTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (ProgressIndex() >= 0) MakeTooltip();
  return true;
}

void StatusBar::MakeTooltip() {
  tooltip_.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr));
  if (!tooltip_) return;  // the panel simply has none
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = kProgressTool;
  tool.rect = PanelRect(ProgressIndex());
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tooltip_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  // Long enough for a retry's text on one line.
  SendMessageA(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, 600);
}

void StatusBar::PlaceTooltip() {
  if (!tooltip_) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = kProgressTool;
  tool.rect = PanelRect(ProgressIndex());
  SendMessageA(tooltip_.get(), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void StatusBar::UpdateProgressTip() {
  if (tooltip_ && IsWindowVisible(tooltip_.get()) && ProgressTip() != tip_text_)
    SendMessageA(tooltip_.get(), TTM_UPDATE, 0, 0);
}

void StatusBar::DockBottom() {
  HWND parent = GetParent(hwnd());
  RECT client;
  GetClientRect(parent, &client);
  SetWindowPos(hwnd(), nullptr, 0, client.bottom - params_.height, client.right, params_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void StatusBar::SetPanelWidths(const std::vector<int>& widths) {
  for (size_t i = 0; i < widths.size() && i < params_.panels.size(); ++i) params_.panels[i].width = widths[i];
  const std::vector<int> edges = PanelRightEdges(Widths(params_.panels));
  SendMessageA(hwnd(), SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
  PlaceTooltip();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

RECT StatusBar::PanelRect(int index) const {
  RECT r{};
  SendMessageA(hwnd(), SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

int StatusBar::ProgressIndex() const {
  for (int i = 0; i < PanelCount(); ++i)
    if (params_.panels[i].style == PanelStyle::Progress) return i;
  return -1;
}

void StatusBar::InvalidatePanel(int index) {
  const RECT r = PanelRect(index);
  InvalidateRect(hwnd(), &r, FALSE);
}

void StatusBar::SetPanelText(int index, const std::string& text) {
  if (index < 0 || index >= PanelCount() || texts_[index] == text) return;
  texts_[index] = text;
  if (index != ProgressIndex())
    SendMessageA(hwnd(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  InvalidatePanel(index);
}

std::string StatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  if (index != ProgressIndex()) return texts_[index];
  return moving_ ? std::string() : Percent(position_);
}

void StatusBar::SetProgressPosition(int position) {
  position = std::clamp(position, 0, std::max(0, max_));
  if (position == position_) return;  // no pixel would change
  position_ = position;
  const int index = ProgressIndex();
  if (index < 0 || moving_) return;
  const std::string text = Percent(position_);
  SendMessageA(hwnd(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  InvalidatePanel(index);
}

void StatusBar::SetProgressMoving(bool moving) {
  const int index = ProgressIndex();
  if (moving == moving_ || index < 0) return;
  moving_ = moving;
  moving_step_ = 0;
  if (moving)
    SetTimer(hwnd(), kMovingTimer, kMovingTickMs, nullptr);
  else
    KillTimer(hwnd(), kMovingTimer);
  const std::string text = PanelText(index);
  SendMessageA(hwnd(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  InvalidatePanel(index);
}

void StatusBar::SetProgressMax(int max) {
  max_ = max;
  if (position_ > std::max(0, max_)) SetProgressPosition(max_);
}

void StatusBar::Repaint() { RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

LRESULT StatusBar::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandlePaint(hwnd(), msg, wp,
                                 [this](HDC dc, const RECT& client, const RECT& dirty) { Paint(dc, client, dirty); }))
    return *r;
  if (msg == WM_TIMER && wp == kMovingTimer) {
    moving_step_ = (moving_step_ + 1) % kMovingSteps;
    InvalidatePanel(ProgressIndex());
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
    if (tooltip_ && info->hdr.hwndFrom == tooltip_.get() && info->hdr.code == TTN_GETDISPINFOA) {
      tip_text_ = ProgressTip();
      info->lpszText = tip_text_.data();
      return 0;
    }
  }
  if (msg == WM_DESTROY) {
    KillTimer(hwnd(), kMovingTimer);
    tooltip_.Reset();
  }
  return CallDefault(msg, wp, lp);
}

bool StatusBar::HandleParentMessage(UINT msg, WPARAM, LPARAM, LRESULT*) {
  if (msg == WM_SIZE) DockBottom();
  return false;
}

void StatusBar::Paint(HDC dc, const RECT& client, const RECT& dirty) {
  // Each progress event repaints the bar, mostly for one changed panel: skip the others' work.
  FillColor(dc, dirty, GetSysColor(COLOR_BTNFACE));
  HFONT font = params_.font ? params_.font : own_font_.get();
  SelectedObject selected(dc, font);
  for (int i = 0; i < PanelCount(); ++i) {
    RECT r = PanelRect(i);
    if (i + 1 == PanelCount()) r.right = client.right;
    RECT overlap;
    if (!IntersectRect(&overlap, &r, &dirty)) continue;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    PaintPanel(dc, i, r);
  }
  if (params_.sizeGrip) {
    const int size = GripSize(client);
    RECT grip{client.right - size, client.bottom - size, client.right, client.bottom};
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

void StatusBar::PaintPanel(HDC dc, int index, const RECT& r) {
  const StatusPanelParams& panel = params_.panels[index];
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  switch (panel.style) {
    case PanelStyle::RichText: {
      HFONT font = params_.font ? params_.font : own_font_.get();
      DrawRichRuns(dc, ParseRichText(texts_[index]), font, bold_font_.get(), r.left + params_.richInset,
                   r.top + params_.richInset, inner, GetSysColor(COLOR_BTNTEXT));
      break;
    }
    case PanelStyle::Progress:
      PaintProgress(dc, inner);
      break;
    case PanelStyle::Owner:
      break;  // a child control lives here
    case PanelStyle::Text: {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT text = inner;
      InflateRect(&text, -1, 0);
      if (params_.sizeGrip && index + 1 == PanelCount()) text.right -= GripSize(r);  // the grip lies over it
      DrawTextA(dc, texts_[index].c_str(), -1, &text, AlignFlag(panel.align) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      break;
    }
  }
}

void StatusBar::PaintProgress(HDC dc, const RECT& r) {
  FillColor(dc, r, GetSysColor(COLOR_BTNFACE));
  const int height = r.bottom - r.top;
  if (moving_) {
    // A piece of the first band's colours going from left to right, coming in at the left again.
    const int width = r.right - r.left;
    const int left = r.left + (moving_step_ - kMovingPieceSteps) * width / kMovingSteps;
    const ProgressBand& band = ProgressBands().front();
    const LONG right = left + kMovingPieceSteps * width / kMovingSteps;
    const RECT piece{std::max<LONG>(left, r.left), r.top, std::min<LONG>(right, r.right), r.bottom};
    if (piece.right <= piece.left) return;
    const RECT top{piece.left, piece.top, piece.right, piece.top + height / 2};
    const RECT bottom{piece.left, top.bottom, piece.right, piece.bottom};
    VerticalGradient(dc, top, band.light, band.main);
    VerticalGradient(dc, bottom, band.main, band.light);
    return;
  }
  for (const BandSpan& span : FilledSpans(position_, r.right - r.left)) {
    // Light at the edges, the main colour in the middle.
    const RECT top{r.left + span.left, r.top, r.left + span.right, r.top + height / 2};
    const RECT bottom{top.left, top.bottom, top.right, r.bottom};
    VerticalGradient(dc, top, span.band->light, span.band->main);
    VerticalGradient(dc, bottom, span.band->main, span.band->light);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, params_.progressTextColor);
  RECT text = r;
  const std::string percent = Percent(position_);
  DrawTextA(dc, percent.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

AccessibleInfo StatusBar::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_STATUSBAR;
  // Each panel reads as a text of its own (the progress panel as "N%").
  for (int i = 0; i < PanelCount(); ++i) {
    RECT place = PanelRect(i);
    if (i + 1 == PanelCount()) {  // the last runs to the end of the bar
      RECT client;
      GetClientRect(hwnd(), &client);
      place.right = client.right;
    }
    info.items.push_back({PanelText(i), place, i == ProgressIndex() ? ProgressTip() : std::string()});
  }
  return info;
}

}  // namespace ui
