// Rich-text labels and static texts: their runs, their window texts and where they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/rich_label.h"
#include "platform/ui/static_text.h"
#include "platform/ui/window_text.h"
#include "tests/ui/controls_host.h"

using namespace controls_test;

namespace {

// Each case pairs a rich string with the runs ParseRichText must return. Only <b> and </b> switch
// bold, in either letter case. An unclosed <b> stays bold to the end, any other tag or a bare "<"
// stays literal text, and an empty string gives no runs.
TEST(RichText, BoldTagsSplitTheRuns) {
  using Runs = std::vector<ui::RichRun>;
  struct Case {
    const char* rich;
    Runs runs;
  } cases[] = {
      {"Save To:", {{"Save To:", false}}},
      {"<b>Note:</b> if you get audio", {{"Note:", true}, {" if you get audio", false}}},
      {"<B>x</B>y", {{"x", true}, {"y", false}}},
      {"a<b>b", {{"a", false}, {"b", true}}},
      {"<i>a</i> < b", {{"<i>a</i> < b", false}}},  // other tags are text
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ParseRichText(c.rich), c.runs) << c.rich;
}

// Each test gets the shared host window, raised at its designed client size, as a member built
// before SetUp runs. SetUp then makes the 11-pixel regular Tahoma font at 96 DPI that the labels
// are given.
class LabelsTest : public ::testing::Test {
 protected:
  void SetUp() override { font = ui::MakeFont({"Tahoma", 11, false, false}, 96); }
  Host host;
  ui::Font font;
};

// Two labels share one rectangle and text, one with its first word bold. The bold label's window
// text must carry no tags, so the markup is stripped before the text is set.
TEST_F(LabelsTest, RichLabelShowsPlainTextOnWhiteFromTheTopAndBoldIsWider) {
  ui::RichLabel plain, bold;
  ui::RichLabelParams params;
  params.rect = {174, 211, 537, 228};
  params.font = font.get();
  params.richText = "Note: if";
  ASSERT_TRUE(plain.Create(host.hwnd(), params));
  params.richText = "<b>Note:</b> if";
  ASSERT_TRUE(bold.Create(host.hwnd(), params));

  EXPECT_EQ(ui::WindowText(bold.hwnd()), "Note: if");

  // Ink lies in the top rows; the bottom rows and the right are white background.
  auto inkRight = [](const Printed& p) {
    // Scans every pixel and keeps the largest x that is not pure white, which is the rightmost
    // column the text touches.
    int right = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.at(x, y) != RGB(255, 255, 255)) right = std::max(right, x);
    return right;
  };
  const Printed a(plain.hwnd()), b(bold.hwnd());
  // All three bottom rows must be white (count equals width times 3), so the text is laid out from
  // the top and not centred vertically.
  EXPECT_EQ(a.Count(RGB(255, 255, 255), 0, a.height() - 3, a.width(), a.height()), a.width() * 3);
  // At least one pixel of the top-left 40 by 12 box must be ink.
  EXPECT_LT(a.Count(RGB(255, 255, 255), 0, 0, 40, 12), 40 * 12) << "no text at the top";
  // Bold glyphs are wider, so the same text must end further right when its first run is bold.
  EXPECT_GT(inkRight(b), inkRight(a)) << "bold run not drawn bold";
}

// The narrow label gets 4/5 of the text's natural width, so a natural width of 100 gives an
// 80-pixel label. It must keep that size and switch to another font that fits the runs at the same
// height. The wide label, with 20 spare pixels, must keep the font it was given.
TEST_F(LabelsTest, ARichLabelTooNarrowForItsTextInTheFontInUseNarrowsTheGlyphsToFit) {
  const ui::Font bold = ui::MakeBoldCopy(font.get());
  // Plain runs are measured in the regular font and bold runs in its bold copy, as the label
  // measures them.
  const int natural = ui::RichRunsWidth(ui::ParseRichText("<b>Note:</b> if you"), font.get(), bold.get());
  ui::RichLabel narrow, wide;
  ui::RichLabelParams params;
  params.font = font.get();
  params.richText = "<b>Note:</b> if you";
  params.rect = {57, 155, 57 + natural * 4 / 5, 172};
  ASSERT_TRUE(narrow.Create(host.hwnd(), params));
  params.rect = {57, 175, 57 + natural + 20, 192};
  ASSERT_TRUE(wide.Create(host.hwnd(), params));

  RECT r;
  GetClientRect(narrow.hwnd(), &r);
  EXPECT_EQ(r.right, natural * 4 / 5) << "the designed size is kept";
  // WM_GETFONT reports the font the label actually draws with, and it must differ from the font
  // passed in.
  const auto used = reinterpret_cast<HFONT>(SendMessageA(narrow.hwnd(), WM_GETFONT, 0, 0));
  ASSERT_NE(used, font.get());
  const ui::Font usedBold = ui::MakeBoldCopy(used);
  EXPECT_LE(ui::RichRunsWidth(ui::ParseRichText("<b>Note:</b> if you"), used, usedBold.get()), r.right);
  EXPECT_EQ(ui::MeasureText(used, "x").cy, ui::MeasureText(font.get(), "x").cy) << "same height";
  // The text is drawn across the whole label, in the narrower glyphs.
  const Printed p(narrow.hwnd());
  // The rightmost quarter must hold some ink, so the text reaches the label's end rather than
  // being cut short.
  const int quarter = r.right / 4;
  EXPECT_LT(p.Count(RGB(255, 255, 255), r.right - quarter, 0, r.right, p.height()), quarter * p.height());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(wide.hwnd(), WM_GETFONT, 0, 0)), font.get());
}

// The static text must lack WS_TABSTOP and fill its background with the given colour, checked at
// the bottom-right pixel away from the glyphs. It must draw more than five pixels in the
// window-text colour and take new text through SetText.
TEST_F(LabelsTest, StaticTextDrawsOnItsBackgroundAndTakesNoFocus) {
  ui::StaticText text;
  ui::StaticTextParams params;
  params.rect = {15, 240, 48, 255};
  params.text = "Server";
  params.font = font.get();
  params.background = RGB(255, 251, 240);
  ASSERT_TRUE(text.Create(host.hwnd(), params));
  EXPECT_EQ(GetWindowLongPtrA(text.hwnd(), GWL_STYLE) & WS_TABSTOP, 0);
  const Printed p(text.hwnd());
  EXPECT_EQ(p.at(p.width() - 1, p.height() - 1), RGB(255, 251, 240));
  EXPECT_GT(p.Count(GetSysColor(COLOR_WINDOWTEXT), 0, 0, p.width(), p.height()), 5);
  text.SetText("Port");
  EXPECT_EQ(ui::WindowText(text.hwnd()), "Port");
}

}  // namespace

namespace {

std::string FaceOf(HFONT font) {
  LOGFONTA lf{};
  GetObjectA(font, sizeof(lf), &lf);
  return lf.lfFaceName;
}

// Heights are negative, meaning character height, and equal the designed pixel height scaled by
// dpi/96 and rounded. 11 at 144 gives 16.5, so -17; 9 at 144 gives 13.5, so -14; 11 at 120 gives
// 13.75, so -14.
TEST(Fonts, ScaleFromTheDesignedPixelHeightWithTheirStyle) {
  struct Case {
    ui::FontParams params;
    UINT dpi;
    LONG height;
  } cases[] = {
      {{"Tahoma", 11, false, false}, 96, -11},
      {{"Tahoma", 11, true, true}, 144, -17},
      {{"Tahoma", 9, false, false}, 144, -14},
      {{"MS Sans Serif", 11, true, false}, 120, -14},
  };
  for (const Case& c : cases) {
    const ui::Font font = ui::MakeFont(c.params, c.dpi);
    ASSERT_TRUE(font) << c.params.face;
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(font.get(), sizeof(lf), &lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.params.face << " at " << c.dpi;
    EXPECT_EQ(lf.lfWeight, c.params.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(lf.lfUnderline != 0, c.params.underline);
  }
}

// The face is first shown to be absent, so the font that comes back proves a fallback happened.
// The loop checks only faces found on this machine, so it passes where either is missing.
TEST(Fonts, AMissingFaceFallsBackToAnInstalledOne) {
  ASSERT_FALSE(ui::FontFaceInstalled("Qb No Such Face"));
  const ui::Font font = ui::MakeFont({"Qb No Such Face", 11, false, false}, 96);
  EXPECT_TRUE(ui::FontFaceInstalled(FaceOf(font.get()))) << FaceOf(font.get());
  // The faces the window asks for are there (Wine ships both), so they are used as asked.
  for (const char* face : {"Tahoma", "MS Sans Serif"}) {
    if (ui::FontFaceInstalled(face)) {
      EXPECT_EQ(FaceOf(ui::MakeFont({face, 11, false, false}, 96).get()), face);
    }
  }
}

}  // namespace
