#pragma once
// A label of rich text: plain text with <b>…</b> for bold, drawn at the top of its rectangle on
// its background. Its window text is the text without the tags. Where the font in use makes the
// text wider than the designed rectangle, the label draws it in narrower glyphs of that font, so
// the whole text shows in the designed place.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/accessible.h"
#include "platform/ui/custom_window.h"

namespace ui {

struct RichRun {
  std::string text;
  bool bold = false;
  bool operator==(const RichRun&) const = default;
};

// Splits rich text into runs; <b> and </b> switch bold, any other tag is kept as text.
std::vector<RichRun> ParseRichText(const std::string& rich);
std::string PlainText(const std::vector<RichRun>& runs);

struct RichLabelParams {
  RECT rect{};  // in the parent's client pixels, already scaled
  std::string richText;
  HFONT font = nullptr;  // not owned; the bold face is made from it
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF background = RGB(255, 255, 255);
  int insetLeft = 0;  // pixels from the left and top edges to the text
  int insetTop = 0;
};

class RichLabel : public CustomWindow, public AccessibleControl {
 public:
  bool Create(HWND parent, const RichLabelParams& params);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  void FitFont();
  HFONT font() const { return condensed_ ? condensed_.get() : params_.font; }
  RichLabelParams params_;
  std::vector<RichRun> runs_;
  Font condensed_;  // the font narrowed to fit, when the text is too wide
  Font bold_;
};

// Draws rich runs from (x, y) along one line, clipped to `clip`; shared with the status bar.
void DrawRichRuns(HDC dc, const std::vector<RichRun>& runs, HFONT regular, HFONT bold, int x, int y,
                  const RECT& clip, COLORREF color);
// The width of rich runs drawn on one line.
int RichRunsWidth(const std::vector<RichRun>& runs, HFONT regular, HFONT bold);
// A bold copy of a font (nullptr when the font cannot be read).
Font MakeBoldCopy(HFONT font);

}  // namespace ui
