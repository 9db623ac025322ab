// The clickable kinds: the flat Start button, the picture (Stop) button with its tooltip, and the
// clickable labels. Each acts on BM_CLICK and on a mouse click, and only while enabled.
#include <gtest/gtest.h>

#include <string>

#include "main/res/resource_ids.h"
#include "platform/error.h"
#include "platform/ui/error_report.h"
#include "platform/ui/flat_button.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "platform/ui/link_label.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/status_bar.h"
#include "tests/ui/controls_host.h"

using namespace controls_test;

namespace {

// kShade is the colour the hot and pressed button shows near its lower edge; those checks allow a
// tolerance of 12.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kShade = RGB(254, 196, 196);

// Real mouse input at a point of a window's client area.
void MoveMouseTo(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  // Moves the real system cursor, so these tests act on the live desktop.
  SetCursorPos(p.x, p.y);
}

void ClickAt(HWND hwnd, int x, int y) {
  MoveMouseTo(hwnd, x, y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // SendInput only queues the events; the click happens when messages are pumped, which is why
  // callers use PumpUntil.
  SendInput(2, input, sizeof(INPUT));
}

class FlatButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = ui::MakeFont({"Tahoma", 11, true, false}, 96);
    ui::FlatButtonParams params;
    params.rect = {409, 169, 521, 188};
    params.text = "Start";
    params.font = font.get();
    ASSERT_TRUE(button.Create(host.hwnd(), params));
    button.onClick = [this] { ++clicks; };
    // Parks the mouse on the host so the button starts neither hot nor pressed.
    MoveMouseTo(host.hwnd(), 5, 5);
    Pump();
  }
  // Clears the reporter so a lambda that captured a test's local does not outlive it.
  void TearDown() override { ui::SetErrorReporter(nullptr); }

  Host host;
  ui::Font font;
  ui::FlatButton button;
  int clicks = 0;
};

TEST_F(FlatButtonTest, ActsOnBmClickAndOnAMouseClickButNotWhileDisabled) {
  SendMessageA(button.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  ClickAt(button.hwnd(), 50, 9);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));

  button.SetEnabled(false);
  SendMessageA(button.hwnd(), BM_CLICK, 0, 0);
  ClickAt(button.hwnd(), 50, 9);
  // Pumping lets both queued clicks be handled before the count is checked.
  Pump();
  EXPECT_EQ(clicks, 2);
}

TEST_F(FlatButtonTest, NeverTakesTheFocusAndHasNoKeyboardStop) {
  SetFocus(host.hwnd());
  ClickAt(button.hwnd(), 50, 9);
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
  EXPECT_NE(GetFocus(), button.hwnd());
  EXPECT_EQ(GetWindowLongPtrA(button.hwnd(), GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(GetClassLongPtrA(button.hwnd(), GCLP_HCURSOR),
            reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))));
}

TEST_F(FlatButtonTest, WhiteFaceBlackBorderAndAShadeUnderTheMouse) {
  {
    // The button is 112 by 19 pixels: its corners are the black border, and the inside just within
    // it is white.
    const Printed idle(button.hwnd());
    EXPECT_EQ(idle.at(0, 0), kBlack);
    EXPECT_EQ(idle.at(idle.width() - 1, idle.height() - 1), kBlack);
    EXPECT_EQ(idle.at(3, 2), kWhite);
    EXPECT_EQ(idle.at(3, idle.height() - 2), kWhite);
    EXPECT_GT(idle.Count(RGB(255, 0, 0), 0, 0, idle.width(), idle.height()), 10) << "no red caption";
  }
  MoveMouseTo(button.hwnd(), 100, 9);
  ASSERT_TRUE(PumpUntil([&] { return button.Hot(); }));
  const Printed hot(button.hwnd());
  EXPECT_EQ(hot.at(0, 0), kBlack);
  EXPECT_TRUE(Near(hot.at(3, 1), kWhite, 12));
  // When hot, the top row stays near white while the lower row is near kShade.
  EXPECT_TRUE(Near(hot.at(3, hot.height() - 2), kShade, 12));

  MoveMouseTo(host.hwnd(), 5, 5);
  EXPECT_TRUE(PumpUntil([&] { return !button.Hot(); }));
}

TEST_F(FlatButtonTest, PressingShadesAndReleasingOutsideDoesNotClick) {
  SendMessageA(button.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 9));
  ASSERT_TRUE(button.Pressed());
  const Printed pressed(button.hwnd());
  EXPECT_TRUE(Near(pressed.at(3, pressed.height() - 2), kShade, 12));
  EXPECT_EQ(pressed.at(0, 0), kBlack);
  // x = 300 is outside the 112-pixel-wide button, so releasing there must neither click nor keep
  // the mouse capture.
  SendMessageA(button.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(300, 9));
  EXPECT_FALSE(button.Pressed());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FlatButtonTest, AnErrorInTheHandlerGoesToTheReportNotThroughTheWindowProcedure) {
  std::string reported;
  ui::SetErrorReporter([&](const std::string&, const std::string& text) { reported = text; });
  button.onClick = [] { throw Error("Cannot create file"); };
  SendMessageA(button.hwnd(), BM_CLICK, 0, 0);
  // The handler's exception is caught inside the button and reported with a period added.
  EXPECT_EQ(reported, "Cannot create file.");
}

class StopButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::StatusBarParams bar;
    bar.panels = DesignedPanels();
    ASSERT_TRUE(status.Create(host.hwnd(), bar));
    cross = ui::LoadBitmapResource(GetModuleHandleA(nullptr), IDB_STOP);
    greyCross = ui::LoadBitmapResource(GetModuleHandleA(nullptr), IDB_STOP_GREY);
    ui::PictureButtonParams params;
    params.rect = {410, 2, 430, 19};
    params.picture = cross.get();
    params.disabledPicture = greyCross.get();
    params.tooltip = "Stop";
    params.tips = &status.Tips();
    // The button is a child of the status bar and uses its tooltip control; 20 by 17 pixels, so
    // (10, 8) is its centre.
    ASSERT_TRUE(stop.Create(status.hwnd(), params));
    stop.onClick = [this] { ++clicks; };
    MoveMouseTo(host.hwnd(), 5, 5);
    Pump();
  }

  bool TipShown(const std::string& text) { return status.Tips().ShownText() == text; }

  Host host;
  ui::StatusBar status;
  ui::Bitmap cross, greyCross;
  ui::PictureButton stop;
  int clicks = 0;
};

TEST_F(StopButtonTest, ShowsTheCrossAndItsGreyFormWhileDisabled) {
  // The button's centre falls on the cross's diagonal.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const Printed enabled(stop.hwnd());
  EXPECT_TRUE(Near(enabled.at(10, 8), RGB(222, 0, 0), 40));
  EXPECT_EQ(enabled.at(0, 0), face);
  stop.SetEnabled(false);
  const Printed disabled(stop.hwnd());
  // The grey picture is checked exactly, the red one within 40 per channel.
  EXPECT_EQ(disabled.at(10, 8), RGB(128, 128, 128));
  EXPECT_EQ(disabled.at(0, 0), face);
}

TEST_F(StopButtonTest, ClicksOnlyWhileEnabled) {
  SendMessageA(stop.hwnd(), BM_CLICK, 0, 0);
  ClickAt(stop.hwnd(), 10, 8);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));
  stop.SetEnabled(false);
  SendMessageA(stop.hwnd(), BM_CLICK, 0, 0);
  ClickAt(stop.hwnd(), 10, 8);
  Pump();
  EXPECT_EQ(clicks, 2);
}

TEST_F(StopButtonTest, HoveringShowsTheTooltipStopAlsoWhileDisabled) {
  // Runs disabled first, then enabled. Each pass first moves away and waits up to 2 s for the tip
  // to hide, so each pass sees a new tip.
  for (bool enabled : {false, true}) {
    stop.SetEnabled(enabled);
    MoveMouseTo(host.hwnd(), 5, 5);
    PumpUntil([&] { return !status.Tips().Shown(); }, 2000);
    MoveMouseTo(stop.hwnd(), 8, 8);
    EXPECT_TRUE(PumpUntil([&] { return TipShown("Stop"); }, 8000)) << "enabled " << enabled;
  }
}

TEST_F(StopButtonTest, HoveringOverThePanelsShowsNoTooltip) {
  const RECT progress = status.PanelRect(1);
  MoveMouseTo(status.hwnd(), (progress.left + progress.right) / 2, 9);
  // PumpUntil returning false here means no tip appeared within 1.5 s.
  EXPECT_FALSE(PumpUntil([&] { return status.Tips().Shown(); }, 1500));
}

class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override { font = ui::MakeFont({"Tahoma", 11, true, true}, 96); }
  Host host;
  ui::Font font;
};

TEST_F(LinkLabelTest, ActsOnBmClickAndMouseWithAHandCursor) {
  ui::LinkLabel label;
  ui::LinkLabelParams params;
  params.rect = {473, 92, 514, 105};
  params.text = "Open ...";
  params.font = font.get();
  ASSERT_TRUE(label.Create(host.hwnd(), params));
  int clicks = 0;
  label.onClick = [&] { ++clicks; };
  SendMessageA(label.hwnd(), BM_CLICK, 0, 0);
  // The 41 by 13 label is clicked at (10, 6).
  ClickAt(label.hwnd(), 10, 6);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));
  label.SetEnabled(false);
  SendMessageA(label.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(GetClassLongPtrA(label.hwnd(), GCLP_HCURSOR),
            reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))));

  const Printed printed(label.hwnd());
  EXPECT_EQ(printed.at(printed.width() - 1, 0), RGB(255, 255, 255));
}

TEST_F(LinkLabelTest, WidthFromTheTextKeepsTheAskedEdgeOrCentre) {
  const std::string text = "http://www.quelbrook.example/";
  const LONG width = ui::MeasureText(font.get(), text).cx;
  struct Case {
    ui::AutoWidth mode;
    LONG left;
  } cases[] = {{ui::AutoWidth::KeepLeft, 302}, {ui::AutoWidth::KeepCentre, 380 - width / 2}};
  for (const Case& c : cases) {
    ui::LinkLabel label;
    ui::LinkLabelParams params;
    // (302 + 458) / 2 = 380. KeepLeft keeps left at 302, and KeepCentre puts it at 380 - width /
    // 2, e.g. 305 for a width of 151; the tolerance of 1 allows for rounding.
    params.rect = {302, 18, 458, 31};  // centre 380
    params.text = text;
    params.font = font.get();
    params.autoWidth = c.mode;
    ASSERT_TRUE(label.Create(host.hwnd(), params));
    RECT r;
    GetWindowRect(label.hwnd(), &r);
    MapWindowPoints(nullptr, host.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_NEAR(r.left, c.left, 1);
  }
}

}  // namespace
