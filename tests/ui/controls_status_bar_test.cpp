// The status bar: its parts and texts as other programs read them, and the progress panel's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/picture_button.h"
#include "platform/ui/progress_bands.h"
#include "platform/ui/status_bar.h"
#include "tests/ui/controls_host.h"

using namespace controls_test;

namespace {

// Band colours the progress panel must show; the light ones are each band's top and bottom edges.
const COLORREF kGreen = RGB(0, 255, 0), kGreenLight = RGB(225, 255, 225);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kOrange = RGB(255, 169, 83), kOrangeLight = RGB(255, 211, 168);
const COLORREF kRed = RGB(255, 0, 0);

// Each test gets a 19-pixel status bar with the four designed panels on the shared host window. A
// failed creation stops the test in SetUp.
class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::StatusBarParams params;
    params.height = 19;
    params.panels = DesignedPanels();
    ASSERT_TRUE(bar.Create(host.hwnd(), params));
  }

  // Reads a panel as another program would. The low word of each reply is the text length, and
  // both replies must agree. The buffer holds one extra byte for the terminator and is filled with
  // a non-zero byte, so the string ends only where the control wrote a terminator.
  std::string ReadText(int index) {
    const LRESULT length = SendMessageA(bar.hwnd(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(index), 0);
    std::vector<char> text(LOWORD(length) + 1, '\x7f');
    const LRESULT got = SendMessageA(bar.hwnd(), SB_GETTEXTA, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    EXPECT_EQ(LOWORD(got), LOWORD(length)) << "panel " << index;
    return std::string(text.data());
  }

  // The progress panel's inside, as printed.
  struct Bar {
    Printed printed;
    RECT inner;
    // Maps a percentage to a column with integer division: an inner rect from 2 to 298 gives x(50)
    // = 2 + 296 * 50 / 100 = 150.
    int x(int percent) const { return inner.left + (inner.right - inner.left) * percent / 100; }
    int middle() const { return (inner.top + inner.bottom) / 2; }
  };
  // Sets the position, then takes panel 1's rectangle shrunk by one pixel on each side to skip its
  // border. It prints the whole bar to read that area.
  Bar PrintProgress(int position) {
    bar.SetProgressPosition(position);
    RECT r = bar.PanelRect(1);
    InflateRect(&r, -1, -1);
    return {Printed(bar.hwnd()), r};
  }

  Host host;
  ui::StatusBar bar;
};

// The host client is 556 by 289 and the bar is 19 high, so the bar must cover rows 270 to 289
// across the full width. After the host grows, it must still touch the bottom-right corner at the
// same height.
TEST_F(StatusBarTest, DocksAtTheBottomAtItsHeight) {
  RECT r;
  GetWindowRect(bar.hwnd(), &r);
  MapWindowPoints(nullptr, host.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 270);
  EXPECT_EQ(r.right, 556);
  EXPECT_EQ(r.bottom, 289);

  // The parent grows: the bar follows without being told.
  SetWindowPos(host.hwnd(), nullptr, 0, 0, 600, 320, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(host.hwnd(), &client);
  GetWindowRect(bar.hwnd(), &r);
  MapWindowPoints(nullptr, host.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom - r.top, 19);
}

// As a frame drag does it: the parent grows in steps between the two sizing messages. The screen
// then shows one size grip, at the new end, and the last panel's whole text where it has room.
TEST_F(StatusBarTest, AfterTheFrameGrowsTheGripIsDrawnOnceAndTheCutTextShows) {
  const std::string sentence = "Connection lost at 12.30 Mb of 40.00 Mb, retrying in 4 s (2 of 5)";
  // The shorter alternative is drawn while the panel is too narrow for the sentence, and DrawnText
  // reports which text is on screen.
  bar.SetPanelText(3, sentence, {"Retrying in 4 s (2 of 5)"});
  Pump();
  EXPECT_EQ(bar.DrawnText(3), "Retrying in 4 s (2 of 5)");
  RECT before;
  GetClientRect(bar.hwnd(), &before);
  // Like a frame drag: nine resizes from 600 to 1000 in steps of 50, pumped after each, inside one
  // enter/exit sizing pair.
  SendMessageA(host.hwnd(), WM_ENTERSIZEMOVE, 0, 0);
  for (int width = 600; width <= 1000; width += 50) {
    RECT outer{0, 0, width, 289};
    // Turns the wanted client size into a window size with the host's own styles.
    AdjustWindowRectEx(&outer, GetWindowLongA(host.hwnd(), GWL_STYLE), FALSE, GetWindowLongA(host.hwnd(), GWL_EXSTYLE));
    SetWindowPos(host.hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
  }
  SendMessageA(host.hwnd(), WM_EXITSIZEMOVE, 0, 0);
  Pump();
  RECT after;
  GetClientRect(bar.hwnd(), &after);
  ASSERT_EQ(after.right, 1000);
  EXPECT_EQ(bar.PanelRect(3).right, after.right) << "the last panel runs to the bar's end";
  EXPECT_EQ(bar.DrawnText(3), sentence);

  // The grip's shadow pixels, in a box at the grip's place of a width.
  HDC dc = GetDC(bar.hwnd());
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // Counts button-shadow pixels in the 13 by 10 box where a size grip sits when the bar ends at
  // `right`. The new end must have more than three. Every 50 pixels from the old end there must be
  // none, so no grip from an earlier size is left on screen.
  auto grip_pixels = [&](LONG right) {
    int found = 0;
    for (LONG x = right - 14; x < right - 1; ++x)
      for (LONG y = after.bottom - 12; y < after.bottom - 2; ++y) found += GetPixel(dc, x, y) == shadow;
    return found;
  };
  EXPECT_GT(grip_pixels(after.right), 3) << "no grip at the end";
  for (LONG right = before.right; right < after.right; right += 50)
    EXPECT_EQ(grip_pixels(right), 0) << "a grip left over at " << right;
  // The sentence's end shows past the old size.
  int ink = 0;
  // Button-text ink between the old end and 20 pixels before the new end shows the whole sentence
  // is drawn there.
  for (LONG x = before.right; x < after.right - 20; ++x)
    for (LONG y = 4; y < after.bottom - 3; ++y) ink += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(ink, 20) << "the text is still cut";
  ReleaseDC(bar.hwnd(), dc);
  SetWindowPos(host.hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

// SB_GETPARTS returns 4 parts whose right edges are running sums: 100, 100+300=400, 400+40=440,
// then -1 for the last part. The last part must start by 442 and reach within two pixels of the
// client's end, so its designed 10-pixel width is not applied.
TEST_F(StatusBarTest, RightEdgesAreRunningSumsAndTheLastPanelRunsToTheEnd) {
  int edges[8] = {};
  ASSERT_EQ(SendMessageA(bar.hwnd(), SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 4);
  EXPECT_EQ(edges[0], 100);
  EXPECT_EQ(edges[1], 400);
  EXPECT_EQ(edges[2], 440);
  EXPECT_EQ(edges[3], -1);

  RECT client, last;
  GetClientRect(bar.hwnd(), &client);
  SendMessageA(bar.hwnd(), SB_GETRECT, 3, reinterpret_cast<LPARAM>(&last));
  EXPECT_LE(last.left, 442);
  EXPECT_GE(last.right, client.right - 2) << "the transfer panel is not 10 pixels wide";
  EXPECT_EQ(ui::PanelRightEdges({100, 300, 40, 10}), (std::vector<int>{100, 400, 440, -1}));
}

// Each panel starts with its designed text, except the progress panel, which reads as its
// percentage. After each change the outside reading follows, and PanelText agrees with it.
TEST_F(StatusBarTest, EveryPanelReadsFromOutside) {
  EXPECT_EQ(ReadText(0), "Version");
  EXPECT_EQ(ReadText(1), "0%");
  EXPECT_EQ(ReadText(2), "  ");
  EXPECT_EQ(ReadText(3), "");

  bar.SetPanelText(0, "2.4.1.0");
  bar.SetProgressPosition(70);
  bar.SetPanelText(3, "  2 Kb of 2.10 Mb");
  EXPECT_EQ(ReadText(0), "2.4.1.0");
  EXPECT_EQ(ReadText(1), "70%");
  EXPECT_EQ(ReadText(3), "  2 Kb of 2.10 Mb");
  EXPECT_EQ(bar.PanelText(1), "70%");

  bar.SetProgressPosition(100);
  EXPECT_EQ(ReadText(1), "100%");
}

// Positions are clamped to 0 through 100.
TEST_F(StatusBarTest, PositionStaysWithinTheRange) {
  bar.SetProgressPosition(250);
  EXPECT_EQ(bar.ProgressPosition(), 100);
  bar.SetProgressPosition(-3);
  EXPECT_EQ(bar.ProgressPosition(), 0);
}

// At 0 every sample along the middle row is button face. The percentage is drawn in red between 40
// and 60 percent across.
TEST_F(StatusBarTest, PositionZeroDrawsNoFillButItsPercentInRed) {
  const Bar p = PrintProgress(0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int percent : {1, 30, 65, 90, 99}) EXPECT_EQ(p.printed.at(p.x(percent), p.middle()), face) << percent;
  EXPECT_GT(p.printed.Count(kRed, p.x(40), p.inner.top, p.x(60), p.inner.bottom), 5) << "no red 0% in the middle";
}

// Green must fill up to 60 percent and yellow from 60 to 70, with button face beyond. A tolerance
// of 12 allows for the band shading.
TEST_F(StatusBarTest, SeventyShowsTheFirstBandOverSixtyPercentAndTheSecondOverTen) {
  const Bar p = PrintProgress(70);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(Near(p.printed.at(p.x(5), p.middle()), kGreen, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(58), p.middle()), kGreen, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(62), p.middle()), kYellow, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(68), p.middle()), kYellow, 12));
  EXPECT_EQ(p.printed.at(p.x(72), p.middle()), face);
  EXPECT_EQ(p.printed.at(p.x(95), p.middle()), face);
  // Each band shades from its light colour at the edges to its main colour in the middle.
  EXPECT_TRUE(Near(p.printed.at(p.x(5), p.inner.top), kGreenLight, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(5), p.inner.bottom - 1), kGreenLight, 12));
  EXPECT_GT(p.printed.Count(kRed, p.x(40), p.inner.top, p.x(60), p.inner.bottom), 5) << "no red 70%";
}

// At 100 green, yellow and orange follow each other, and orange runs to the last inner column.
TEST_F(StatusBarTest, HundredFillsTheWholeBarEndingInTheThirdBand) {
  const Bar p = PrintProgress(100);
  EXPECT_TRUE(Near(p.printed.at(p.x(10), p.middle()), kGreen, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(70), p.middle()), kYellow, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(85), p.middle()), kOrange, 12));
  EXPECT_TRUE(Near(p.printed.at(p.inner.right - 1, p.middle()), kOrange, 12));
  EXPECT_TRUE(Near(p.printed.at(p.x(85), p.inner.top), kOrangeLight, 12));
}

// The probe reads the screen DC 10 percent into the panel. Because nothing is pumped after
// Repaint, the new fill must be drawn before Repaint returns.
TEST_F(StatusBarTest, RepaintPutsTheNewPositionOnTheScreenBeforeItReturns) {
  Pump();
  RECT r = bar.PanelRect(1);
  POINT probe{r.left + (r.right - r.left) / 10, (r.top + r.bottom) / 2};
  HDC dc = GetDC(bar.hwnd());
  EXPECT_EQ(GetPixel(dc, probe.x, probe.y), GetSysColor(COLOR_BTNFACE));
  bar.SetProgressPosition(50);
  bar.Repaint();  // no message handling between this and the probe
  EXPECT_TRUE(Near(GetPixel(dc, probe.x, probe.y), kGreen, 12));
  ReleaseDC(bar.hwnd(), dc);
}

// The button sits in panel 2, which spans 400 to 440, as a child of the bar. The pixels 5 inside
// each end of that panel lie clear of the button and must be plain button face. So the bar draws
// nothing of its own in that panel.
TEST_F(StatusBarTest, HostsAChildInItsOwnerPanelAndDrawsNothingThere) {
  // The stop button's designed place: 10 to 30 pixels into the panel that starts at 400.
  const RECT panel = bar.PanelRect(2);
  ui::PictureButton stop;
  ui::PictureButtonParams params;
  params.rect = {410, 2, 430, 19};
  ASSERT_TRUE(stop.Create(bar.hwnd(), params));
  EXPECT_LE(panel.left, params.rect.left);
  EXPECT_GE(panel.right, params.rect.right);
  EXPECT_EQ(GetParent(stop.hwnd()), bar.hwnd());
  const Printed printed(bar.hwnd());
  EXPECT_EQ(printed.at(panel.left + 5, 9), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(printed.at(panel.right - 5, 9), GetSysColor(COLOR_BTNFACE));
}

// Bands end at 60, 80 and 100 percent of the width, so 180, 240 and 300 of 300. Position 30 fills
// 90 pixels, all in the first band. Position 70 fills 210 pixels, split at 180. Positions over 100
// fill everything, and a negative position or a zero width gives no spans.
TEST(ProgressBands, SpansFollowTheBands) {
  struct Case {
    int position;
    int width;
    std::vector<std::pair<int, int>> spans;
  };
  const Case cases[] = {
      {0, 300, {}},
      {30, 300, {{0, 90}}},
      {70, 300, {{0, 180}, {180, 210}}},
      {100, 300, {{0, 180}, {180, 240}, {240, 300}}},
      {150, 300, {{0, 180}, {180, 240}, {240, 300}}},
      {-5, 300, {}},
      {50, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const auto& span : ui::FilledSpans(c.position, c.width)) got.push_back({span.left, span.right});
    EXPECT_EQ(got, c.spans) << "position " << c.position << " width " << c.width;
  }
  // Each span points at its band, whose main colour must match the colour seen on screen.
  const auto spans = ui::FilledSpans(100, 300);
  EXPECT_EQ(spans[0].band->main, kGreen);
  EXPECT_EQ(spans[1].band->main, kYellow);
  EXPECT_EQ(spans[2].band->main, kOrange);
}

}  // namespace
