#include "platform/ui/status_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/ui/font.h"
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

// The system bar's own geometry: a panel starts this far after the previous one's right edge, and
// this far below the bar's top.
constexpr int kPanelGap = 2;
constexpr int kPanelTop = 2;
// A text is drawn inside the panel's bevel and one more pixel in.
constexpr int kTextInset = 2;

int GripSize(const RECT& bar) { return std::min<int>(GetSystemMetrics(SM_CXVSCROLL), bar.bottom - bar.top); }

std::string Percent(int position) { return std::to_string(position) + "%"; }

// The moving bar: a piece of this share of the panel, moved by one step per tick.
constexpr UINT_PTR kMovingTimer = 1;
constexpr UINT kMovingTickMs = 40;
constexpr int kMovingSteps = 50;
constexpr int kMovingPieceSteps = 12;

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

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Copies `text` into a reader's buffer as SB_GETTEXT does (the whole text: the reader asked its
// length first); the answer is its length.
template <class Char>
LRESULT CopyOut(const std::basic_string<Char>& text, LPARAM buffer) {
  if (buffer) std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<Char*>(buffer));
  return MAKELONG(static_cast<WORD>(text.size()), 0);
}

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

bool StatusBar::Create(HWND parent, const StatusBarParams& params) {
  params_ = params;
  panels_.clear();
  progress_index_ = -1;
  designed_widths_.clear();
  hosted_.clear();
  for (const auto& panel : params.panels) {
    designed_widths_.push_back(panel.width);
    if (panel.style == PanelStyle::Progress && progress_index_ < 0) progress_index_ = static_cast<int>(panels_.size());
    panels_.push_back({panel, {panel.text}, RECT{}, 0});
  }
  // We place the bar ourselves (DockBottom), at the designed height rather than the font's.
  DWORD style = WS_VISIBLE | WS_CLIPCHILDREN | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (params.sizeGrip) style |= SBARS_SIZEGRIP;
  RECT client;
  GetClientRect(parent, &client);
  const RECT rect{0, client.bottom - params.height, client.right, client.bottom};
  if (!CreateSubclassed(STATUSCLASSNAMEA, 0, style, parent, rect, "")) return false;
  tips_.SetOwner(hwnd());

  if (!params.font) own_font_ = MakeStatusBarFont();
  GetClientRect(hwnd(), &client_);
  PlacePanels();
  if (ProgressIndex() >= 0) progress_tool_ = tips_.Add(PanelRect(ProgressIndex()), [this] { return ProgressTip(); });
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(PanelFont()), FALSE);  // settles the widths
  return true;
}

// Each panel that names its longest text gets the room for it in the bar's font, taken from the
// panel that yields; the others keep their widths.
void StatusBar::SettleWidths() {
  for (int i = 0; i < PanelCount(); ++i) panels_[i].params.width = designed_widths_[i];
  PlacePanels();
  std::vector<LONG> designed_lefts;
  for (const Panel& panel : panels_) designed_lefts.push_back(panel.rect.left);
  const auto yielder = std::find_if(panels_.begin(), panels_.end(), [](const Panel& p) { return p.params.yields; });
  {
    WindowDC screen(hwnd());
    SelectedObject selected(screen.get(), PanelFont());
    for (int i = 0; i < PanelCount(); ++i) {
      Panel& panel = panels_[i];
      if (panel.params.longest.empty()) continue;
      const RECT room = TextRoom(i);
      const int short_by = TextWidth(screen.get(), panel.params.padding + panel.params.longest) - (room.right - room.left);
      if (short_by <= 0 || yielder == panels_.end()) continue;
      const int given = std::min(short_by, yielder->params.width - designed_widths_[yielder - panels_.begin()] / 2);
      yielder->params.width -= given;
      if (i + 1 < PanelCount()) panel.params.width += given;  // the last takes the rest anyway
      PlacePanels();
    }
  }
  for (const Hosted& child : hosted_) {
    const int moved = static_cast<int>(panels_[child.panel].rect.left - designed_lefts[child.panel]) -
                      panels_[child.panel].shift;
    if (moved == 0) continue;
    RECT r;
    GetWindowRect(child.window, &r);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child.window, nullptr, r.left + moved, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int i = 0; i < PanelCount(); ++i) panels_[i].shift = panels_[i].rect.left - designed_lefts[i];
  // The system bar learns the parts, so SB_GETPARTS and SB_GETRECT answer other programs.
  const std::vector<int> edges = PanelRightEdges(PanelWidths());
  SendMessageA(hwnd(), SB_SETPARTS, static_cast<WPARAM>(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
  if (ProgressIndex() >= 0) tips_.Place(progress_tool_, PanelRect(ProgressIndex()));
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void StatusBar::PlacePanels() {
  int left = 0, edge = 0;
  for (int i = 0; i < PanelCount(); ++i) {
    edge += panels_[i].params.width;
    const int right = i + 1 == PanelCount() ? client_.right : edge;
    panels_[i].rect = RECT{left, kPanelTop, std::max(left, right), client_.bottom};
    left = right + kPanelGap;
  }
}

std::vector<int> StatusBar::PanelWidths() const {
  std::vector<int> widths;
  for (const Panel& panel : panels_) widths.push_back(panel.params.width);
  return widths;
}

RECT StatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return RECT{};
  return panels_[index].rect;
}

RECT StatusBar::TextRoom(int index) const {
  RECT room = PanelRect(index);
  InflateRect(&room, -kTextInset, -1);
  if (params_.sizeGrip && index + 1 == PanelCount()) room.right -= GripSize(client_);  // the grip lies over it
  room.right = std::max(room.left, room.right);
  return room;
}

void StatusBar::Host(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
  for (int i = 0; i < PanelCount(); ++i) {
    const Panel& panel = panels_[i];
    // Made at its designed place: where the panel stood before the widths were settled.
    if (r.left < panel.rect.left - panel.shift || r.left >= panel.rect.right - panel.shift) continue;
    hosted_.push_back({child, i});
    if (panel.shift != 0)
      SetWindowPos(child, nullptr, r.left + panel.shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
}

void StatusBar::DockBottom() {
  HWND parent = GetParent(hwnd());
  RECT client;
  GetClientRect(parent, &client);
  SetWindowPos(hwnd(), nullptr, 0, client.bottom - params_.height, client.right, params_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void StatusBar::InvalidatePanel(int index) {
  const RECT r = PanelRect(index);
  InvalidateRect(hwnd(), &r, FALSE);
}

void StatusBar::SetPanelText(int index, const std::string& text, std::vector<std::string> shorter) {
  if (index < 0 || index >= PanelCount() || index == ProgressIndex()) return;
  shorter.insert(shorter.begin(), text);
  if (panels_[index].forms == shorter) return;
  panels_[index].forms = std::move(shorter);
  InvalidatePanel(index);
}

std::string StatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  if (index == ProgressIndex()) return moving_ ? std::string() : Percent(position_);
  const Panel& panel = panels_[index];
  return panel.forms.front().empty() ? std::string() : panel.params.padding + panel.forms.front();
}

std::string StatusBar::DrawnText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  WindowDC screen(hwnd());
  SelectedObject selected(screen.get(), PanelFont());
  const RECT room = TextRoom(index);
  if (index == ProgressIndex()) return moving_ ? std::string() : Caption(screen.get(), room);
  const Panel& panel = panels_[index];
  if (panel.params.style != PanelStyle::Text) return PanelText(index);
  return FittingForm(screen.get(), panel.forms, panel.params.padding, room.right - room.left);
}

std::string StatusBar::FittingForm(HDC dc, const std::vector<std::string>& forms, const std::string& padding,
                                   int room) const {
  if (forms.empty() || forms.front().empty()) return {};
  for (const std::string& form : forms)
    if (TextWidth(dc, padding + form) <= room) return padding + form;
  return padding + forms.back();  // cut, as any text too long for its place
}

std::string StatusBar::Caption(HDC dc, const RECT& room) const {
  if (caption_.empty()) return Percent(position_);
  return FittingForm(dc, caption_, "", room.right - room.left);
}

void StatusBar::SetProgressPosition(int position) {
  position = std::clamp(position, 0, std::max(0, max_));
  if (position == position_) return;  // no pixel would change
  position_ = position;
  if (ProgressIndex() >= 0 && !moving_) InvalidatePanel(ProgressIndex());
}

void StatusBar::SetProgressCaption(std::vector<std::string> forms) {
  if (forms == caption_) return;
  caption_ = std::move(forms);
  if (ProgressIndex() >= 0 && !moving_) InvalidatePanel(ProgressIndex());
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
  InvalidatePanel(index);
}

void StatusBar::SetProgressMax(int max) {
  max_ = max;
  if (position_ > std::max(0, max_)) SetProgressPosition(max_);
}

void StatusBar::Repaint() { RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// What other programs read of the panels, answered from what the bar keeps (the system bar is
// never handed the texts: each hand-over would repaint it).
std::optional<LRESULT> StatusBar::AnswerRead(UINT msg, WPARAM wp, LPARAM lp) const {
  const int index = static_cast<int>(LOWORD(wp));
  switch (msg) {
    case SB_GETTEXTA:
      return CopyOut(PanelText(index), lp);
    case SB_GETTEXTLENGTHA:
      return CopyOut(PanelText(index), 0);
    case SB_GETTEXTW:
      return CopyOut(Wide(PanelText(index)), lp);
    case SB_GETTEXTLENGTHW:
      return CopyOut(Wide(PanelText(index)), 0);
    default:
      return std::nullopt;
  }
}

LRESULT StatusBar::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = AnswerRead(msg, wp, lp)) return *r;
  tips_.Relay(hwnd(), msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope scope(hwnd());
      const RECT& dirty = scope.dirty();
      const HDC back = back_.For(scope.dc(), {client_.right, client_.bottom});
      Paint(back ? back : scope.dc(), dirty);
      if (back)
        BitBlt(scope.dc(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, back,
               dirty.left, dirty.top, SRCCOPY);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wp), client_);
      return 0;
    case WM_SIZE: {
      // A new size is drawn whole: the grip and the last panel's end are elsewhere now.
      GetClientRect(hwnd(), &client_);
      PlacePanels();
      if (ProgressIndex() >= 0) tips_.Place(progress_tool_, PanelRect(ProgressIndex()));
      InvalidateRect(hwnd(), nullptr, FALSE);
      break;
    }
    case WM_TIMER:
      if (wp != kMovingTimer) break;
      moving_step_ = (moving_step_ + 1) % kMovingSteps;
      InvalidatePanel(ProgressIndex());
      return 0;
    case WM_NOTIFY:
      if (const auto r = tips_.HandleNotify(lp)) return *r;
      break;
    case WM_SETFONT: {
      const LRESULT r = CallDefault(msg, wp, lp);
      if (wp) {
        if (reinterpret_cast<HFONT>(wp) != own_font_.get()) params_.font = reinterpret_cast<HFONT>(wp);
        bold_font_ = MakeBoldCopy(PanelFont());
        SettleWidths();
      }
      return r;
    }
    case WM_DESTROY:
      KillTimer(hwnd(), kMovingTimer);
      tips_.Destroy();
      back_.Release();
      break;
    default:
      break;
  }
  return CallDefault(msg, wp, lp);
}

bool StatusBar::HandleParentMessage(UINT msg, WPARAM, LPARAM, LRESULT*) {
  if (msg == WM_SIZE) DockBottom();
  return false;
}

void StatusBar::Paint(HDC dc, const RECT& dirty) {
  // Each update repaints the bar, mostly for one changed panel: skip the others' work.
  FillColor(dc, dirty, GetSysColor(COLOR_BTNFACE));
  SelectedObject selected(dc, PanelFont());
  for (int i = 0; i < PanelCount(); ++i) {
    RECT overlap;
    if (!IntersectRect(&overlap, &panels_[i].rect, &dirty)) continue;
    RECT r = panels_[i].rect;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    PaintPanel(dc, i);
  }
  if (params_.sizeGrip) {
    const int size = GripSize(client_);
    RECT grip{client_.right - size, client_.bottom - size, client_.right, client_.bottom};
    RECT overlap;
    if (IntersectRect(&overlap, &grip, &dirty)) DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

void StatusBar::PaintPanel(HDC dc, int index) {
  const Panel& panel = panels_[index];
  const RECT& r = panel.rect;
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  switch (panel.params.style) {
    case PanelStyle::RichText:
      DrawRichRuns(dc, ParseRichText(panel.params.padding + panel.forms.front()), PanelFont(), bold_font_.get(),
                   r.left + params_.richInset, r.top + params_.richInset, inner, GetSysColor(COLOR_BTNTEXT));
      break;
    case PanelStyle::Progress:
      PaintProgress(dc, inner);
      break;
    case PanelStyle::Owner:
      break;  // a child control lives here
    case PanelStyle::Text: {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT room = TextRoom(index);
      const std::string text = FittingForm(dc, panel.forms, panel.params.padding, room.right - room.left);
      DrawTextA(dc, text.c_str(), -1, &room,
                AlignFlag(panel.params.align) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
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
  RECT text = TextRoom(ProgressIndex());
  const std::string caption = Caption(dc, text);
  DrawTextA(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

AccessibleInfo StatusBar::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_STATUSBAR;
  // Each panel reads as a text of its own (the progress panel as "N%").
  for (int i = 0; i < PanelCount(); ++i)
    info.items.push_back({PanelText(i), PanelRect(i), i == ProgressIndex() ? ProgressTip() : std::string()});
  return info;
}

}  // namespace ui
