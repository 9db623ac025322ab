#include "platform/ui/rich_label.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/ui/font.h"

namespace ui {

namespace {

bool TagAt(const std::string& s, size_t i, const char* tag) {
  const size_t n = std::char_traits<char>::length(tag);
  if (s.size() - i < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (AsciiLower(s[i + k]) != tag[k]) return false;
  return true;
}

}  // namespace

std::vector<RichRun> ParseRichText(const std::string& rich) {
  std::vector<RichRun> runs;
  bool bold = false;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) runs.push_back({current, bold});
    current.clear();
  };
  for (size_t i = 0; i < rich.size();) {
    if (TagAt(rich, i, "<b>")) {
      flush();
      bold = true;
      i += 3;
    } else if (TagAt(rich, i, "</b>")) {
      flush();
      bold = false;
      i += 4;
    } else {
      current += rich[i++];
    }
  }
  flush();
  return runs;
}

std::string PlainText(const std::vector<RichRun>& runs) {
  std::string text;
  for (const auto& run : runs) text += run.text;
  return text;
}

Font MakeBoldCopy(HFONT font) {
  LOGFONTA lf{};
  if (!font || !GetObjectA(font, sizeof(lf), &lf)) return Font();
  lf.lfWeight = FW_BOLD;
  return Font(CreateFontIndirectA(&lf));
}

void DrawRichRuns(HDC dc, const std::vector<RichRun>& runs, HFONT regular, HFONT bold, int x, int y,
                  const RECT& clip, COLORREF color) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  const UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (const auto& run : runs) {
    SelectedObject font(dc, run.bold && bold ? bold : regular);
    const int n = static_cast<int>(run.text.size());
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, run.text.c_str(), n, nullptr);
    SIZE size{};
    GetTextExtentPoint32A(dc, run.text.c_str(), n, &size);
    x += size.cx;
  }
  SetTextAlign(dc, old_align);
}

int RichRunsWidth(const std::vector<RichRun>& runs, HFONT regular, HFONT bold) {
  int width = 0;
  for (const auto& run : runs) width += MeasureText(run.bold && bold ? bold : regular, run.text).cx;
  return width;
}

bool RichLabel::Create(HWND parent, const RichLabelParams& params) {
  params_ = params;
  runs_ = ParseRichText(params.richText);
  bold_ = MakeBoldCopy(params.font);
  FitFont();
  return CreateCustom("QbRichLabel", 0, WS_VISIBLE, parent, params.rect, PlainText(runs_).c_str());
}

void RichLabel::FitFont() {
  condensed_.Reset();
  const int room = params_.rect.right - params_.rect.left - params_.insetLeft;
  const int needed = RichRunsWidth(runs_, params_.font, bold_.get());
  LOGFONTA lf{};
  if (needed <= room || room <= 0 || !GetObjectA(params_.font, sizeof(lf), &lf)) return;
  TEXTMETRICA metrics{};
  {
    SelectedObject selected(MeasuringDC(), params_.font);
    GetTextMetricsA(MeasuringDC(), &metrics);
  }
  // The widest narrower glyphs of the same face and height with which the text fits the designed
  // box: the search starts where the widths' proportion points, and steps from there.
  Font regular, bold;
  const auto fits = [&](int width) {  // keeps the fonts of a width that fits
    lf.lfWidth = width;
    Font r(CreateFontIndirectA(&lf));
    Font b = MakeBoldCopy(r.get());
    if (!r || (RichRunsWidth(runs_, r.get(), b.get()) > room && width > 1)) return false;
    regular = std::move(r);
    bold = std::move(b);
    return true;
  };
  const int widest = std::max<int>(metrics.tmAveCharWidth, 1);
  int width = std::clamp(static_cast<int>(static_cast<long long>(widest) * room / needed), 1, widest);
  if (fits(width)) {
    while (width < widest && fits(width + 1)) ++width;
  } else {
    while (width > 1 && !fits(--width)) {
    }
  }
  if (!regular) return;
  condensed_ = std::move(regular);
  bold_ = std::move(bold);
}

LRESULT RichLabel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font());
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // a label: clicks belong to what lies below
    default:
      return CustomWindow::HandleMessage(msg, wp, lp);
  }
}

void RichLabel::Paint(HDC dc, const RECT& client) {
  FillColor(dc, client, params_.background);
  DrawRichRuns(dc, runs_, font(), bold_.get(), client.left + params_.insetLeft, client.top + params_.insetTop, client,
               params_.textColor);
}

AccessibleInfo RichLabel::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_STATICTEXT;
  info.name = PlainText(runs_);
  info.state = STATE_SYSTEM_READONLY;
  return info;
}

}  // namespace ui
