// The input kinds: flat edits, the folder field, the format list and the check box, read back the
// way other programs read them (WM_GETTEXT, CB_GETCURSEL, BM_GETCHECK) and by their pixels.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/res/resource_ids.h"
#include "platform/ui/flat_check_box.h"
#include "platform/ui/flat_combo_box.h"
#include "platform/ui/flat_edit.h"
#include "platform/ui/folder_edit.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "tests/support/loop_deadline.h"
#include "tests/ui/controls_host.h"

using namespace controls_test;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

void Type(HWND hwnd, const std::string& text) {
  // The cast keeps bytes above 127 from becoming negative character codes; lParam 1 is a repeat
  // count of one.
  for (char c : text) SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
}

std::string GetText(HWND hwnd) {
  // Zeroed, and WM_GETTEXT copies at most 1023 characters and a terminator.
  char buffer[1024] = {};
  SendMessageA(hwnd, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { font = ui::MakeFont({"MS Sans Serif", 11, false, false}, 96); }
  Host host;
  ui::Font font;
};

TEST_F(FieldsTest, LinkFieldTakes255CharactersIgnoresEnterAndSelectsAllOnFocus) {
  ui::FlatEdit edit;
  ui::FlatEditParams params;
  params.rect = {56, 169, 400, 188};
  params.font = font.get();
  params.maxLength = 255;
  params.selectAllOnFocus = true;
  ASSERT_TRUE(edit.Create(host.hwnd(), params));
  // Of 300 typed characters the field keeps the first 255.
  Type(edit.hwnd(), std::string(300, 'a'));
  EXPECT_EQ(GetText(edit.hwnd()), std::string(255, 'a'));

  edit.SetText("http://x/watch?v=abc");
  // A typed Enter must leave the text unchanged.
  Type(edit.hwnd(), "\r");
  EXPECT_EQ(edit.Text(), "http://x/watch?v=abc");

  SetFocus(host.hwnd());
  // Focus leaves and comes back, so select-all-on-focus runs; the 20-character text gives a
  // selection of 0 to 20.
  SetFocus(edit.hwnd());
  // The starting values are the wrong way round, so an EM_GETSEL that sets nothing fails the
  // check.
  DWORD from = 1, to = 0;
  SendMessageA(edit.hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 20u);
}

TEST_F(FieldsTest, EditWithoutLimitTakesLongText) {
  ui::FlatEdit edit;
  ui::FlatEditParams params;
  params.rect = {264, 240, 305, 259};
  params.font = font.get();
  ASSERT_TRUE(edit.Create(host.hwnd(), params));
  Type(edit.hwnd(), std::string(600, '9'));
  EXPECT_EQ(edit.Text().size(), 600u);
}

TEST_F(FieldsTest, EditHasItsBorderColourWindowBackgroundAndWhiteWhileDisabled) {
  // A background that is not white, so the disabled colour shows.
  ui::FlatEdit edit;
  ui::FlatEditParams params;
  params.rect = {60, 240, 226, 259};
  params.font = font.get();
  params.background = RGB(240, 240, 200);
  params.borderColor = RGB(0, 0, 0);
  ASSERT_TRUE(edit.Create(host.hwnd(), params));
  // The edit is 166 by 19, so (0, 0) and (165, 18) are opposite border corners and (150, 9) is
  // inside.
  EXPECT_EQ(ScreenPixel(edit.hwnd(), 0, 0), kBlack);
  EXPECT_EQ(ScreenPixel(edit.hwnd(), 165, 18), kBlack);
  EXPECT_EQ(ScreenPixel(edit.hwnd(), 150, 9), RGB(240, 240, 200));
  const Printed printed(edit.hwnd(), true);  // as a screenshot of the window takes it
  EXPECT_EQ(printed.at(0, 0), kBlack);
  EXPECT_EQ(printed.at(165, 18), kBlack);
  EXPECT_EQ(printed.at(150, 9), RGB(240, 240, 200));
  edit.SetEnabled(false);
  EXPECT_EQ(ScreenPixel(edit.hwnd(), 150, 9), kWhite);
}

class FolderEditTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    dots = ui::LoadBitmapResource(GetModuleHandleA(nullptr), IDB_DOTS);
    ui::FolderEditParams params;
    params.rect = {56, 91, 457, 109};
    params.font = font.get();
    params.dotsPicture = dots.get();
    params.text = "C:\\users\\me\\Documents";
    ASSERT_TRUE(field.Create(host.hwnd(), params));
    // Stands in for the folder browser: records "title|start" and returns answer, where
    // std::nullopt means the user cancelled.
    field.browser = [this](HWND, const std::string& title, const std::string& start, const RECT&) {
      calls.push_back(title + "|" + start);
      return answer;
    };
  }

  ui::Bitmap dots;
  ui::FolderEdit field;
  std::optional<std::string> answer;
  std::vector<std::string> calls;
};

TEST_F(FolderEditTest, TypingDoesNotChangeTheText) {
  Type(field.hwnd(), "xyz");
  // Backspace arrives both as a key press and as a character; neither may edit the text.
  SendMessageA(field.hwnd(), WM_KEYDOWN, VK_BACK, 0);
  SendMessageA(field.hwnd(), WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(GetText(field.hwnd()), "C:\\users\\me\\Documents");
  EXPECT_TRUE(calls.empty());
}

TEST_F(FolderEditTest, ButtonAndF4OpenTheBrowserAtTheTextAndAConfirmedFolderReplacesIt) {
  answer = "D:\\Videos";
  SendMessageA(field.button(), BM_CLICK, 0, 0);
  ASSERT_EQ(calls, (std::vector<std::string>{"Select Directory|C:\\users\\me\\Documents"}));
  EXPECT_EQ(field.Text(), "D:\\Videos");

  answer = "E:\\";
  // F4 opens the browser at the text the previous pick set.
  SendMessageA(field.hwnd(), WM_KEYDOWN, VK_F4, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "Select Directory|D:\\Videos");
  EXPECT_EQ(field.Text(), "E:\\");
}

TEST_F(FolderEditTest, CancelOrTheSameFolderChangesNothing) {
  answer = std::nullopt;
  field.Browse();
  answer = "C:\\users\\me\\Documents";
  field.Browse();
  // The browser is opened both times, but neither a cancel nor the unchanged folder alters the
  // text.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(field.Text(), "C:\\users\\me\\Documents");
}

TEST_F(FolderEditTest, AnEmptyFieldOpensTheBrowserAtTheCurrentDirectory) {
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof before, before);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));
  field.SetText("");
  answer = "C:\\windows";
  field.Browse();
  // The directory is restored before the assertions, so a failing ASSERT does not leave it
  // changed.
  SetCurrentDirectoryA(before);
  ASSERT_EQ(calls.size(), 1u);
  // Case-insensitive, as the reported directory may differ in case.
  EXPECT_STRCASEEQ(calls[0].c_str(), "Select Directory|C:\\windows");
  // The folder confirmed there differs from the empty text: it replaces it.
  EXPECT_EQ(field.Text(), "C:\\windows");
}

TEST_F(FolderEditTest, DisabledFieldOpensNoBrowser) {
  field.SetEnabled(false);
  SendMessageA(field.button(), BM_CLICK, 0, 0);
  field.Browse();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(IsWindowEnabled(field.button()));
}

TEST_F(FolderEditTest, ButtonIs18PixelsAtTheRightEndShowingTheDots) {
  RECT field_r, button_r;
  GetClientRect(field.hwnd(), &field_r);
  GetWindowRect(field.button(), &button_r);
  MapWindowPoints(nullptr, field.hwnd(), reinterpret_cast<POINT*>(&button_r), 2);
  EXPECT_EQ(button_r.right - button_r.left, 18);
  EXPECT_EQ(button_r.right, field_r.right);
  EXPECT_EQ(GetText(field.button()), "...");
  const Printed button(field.button());
  // Three 2-by-2 dots give at least 6 black pixels.
  EXPECT_GE(button.Count(kBlack, 0, 0, button.width(), button.height()), 6) << "three dots of two by two";
  EXPECT_EQ(ScreenPixel(field.hwnd(), 300, 9), kWhite);
  EXPECT_EQ(ScreenPixel(field.hwnd(), 0, 0), RGB(160, 160, 160)) << "soft border";
  EXPECT_EQ(Printed(field.hwnd(), true).at(0, 0), RGB(160, 160, 160)) << "soft border in a window print";
}

TEST(FolderBrowserPlace, BelowTheFieldOrAboveWhenThereIsNoRoom) {
  // A 1024 by 738 work area and a 320 by 400 dialog. Room below means bottom + 400 <= 738, e.g.
  // 118 + 400 = 518. Case 2: 518 + 400 > 738, so the dialog goes above at 500 - 400 = 100. Case 3:
  // 900 + 320 > 1024, so x becomes 1024 - 320 = 704. Case 4: neither 768 nor -50 fits, so it goes
  // above and is clamped to 0.
  const RECT work{0, 0, 1024, 738};
  const SIZE dialog{320, 400};
  struct Case {
    RECT field;
    POINT at;
  } cases[] = {
      {{100, 100, 500, 118}, {100, 118}},   // room below
      {{100, 500, 500, 518}, {100, 100}},   // none below: above
      {{900, 100, 1300, 118}, {704, 118}},  // kept on the work area at the right
      {{100, 350, 500, 368}, {100, 0}},     // neither fits: above, kept on the work area
  };
  for (const Case& c : cases) {
    const POINT at = ui::PlaceBelowOrAbove(c.field, dialog, work);
    EXPECT_EQ(at.x, c.at.x) << c.field.left << "," << c.field.top;
    EXPECT_EQ(at.y, c.at.y) << c.field.left << "," << c.field.top;
  }
}

// The system's browser itself, driven from a timer inside its modal loop.
struct BrowserDriver {
  // Static because the timer callback gets no pointer to pass state through.
  static inline WPARAM command = IDCANCEL;
  static inline bool seen = false;
  static inline RECT placed{};
  // Runs every 100 ms inside the browser's modal loop. It acts once: when a visible "Select
  // Directory" window exists, it stops the timer, records the window's place and posts the chosen
  // button.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Select Directory");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    seen = true;
    GetWindowRect(dialog, &placed);
    PostMessageA(dialog, WM_COMMAND, command, 0);
  }
  static std::optional<std::string> Run(WPARAM button, const std::string& start, const RECT& field) {
    command = button;
    seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
    LoopDeadline deadline;
    auto chosen = ui::BrowseForFolder(nullptr, "Select Directory", start, field);
    KillTimer(nullptr, timer);
    // A fired deadline means the loop ran out of time before the dialog was found and closed.
    EXPECT_FALSE(deadline.fired()) << "the browser was never found";
    return chosen;
  }
};

TEST(FolderBrowser, OpensTitledSelectDirectoryBelowTheFieldAtTheStartFolder) {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const RECT field{100, 100, 500, 118};

  EXPECT_EQ(BrowserDriver::Run(IDCANCEL, windows, field), std::nullopt);
  ASSERT_TRUE(BrowserDriver::seen) << "no window titled Select Directory";
  EXPECT_EQ(BrowserDriver::placed.left, 100);
  // The dialog's top-left must sit at the field's left and bottom edges.
  EXPECT_EQ(BrowserDriver::placed.top, 118);

  const auto chosen = BrowserDriver::Run(IDOK, windows, field);
  ASSERT_TRUE(chosen.has_value());
  // Confirming without a change must return the start folder, compared case-insensitively.
  EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, chosen->c_str(), -1, windows, -1), CSTR_EQUAL)
      << *chosen << " vs " << windows;
}

TEST_F(FieldsTest, FormatListOffersItsItemsOnlyAtTheDesignedHeights) {
  ui::FlatComboBox list;
  ui::FlatComboBoxParams params;
  params.rect = {57, 116, 202, 137};
  params.items = {"AVI", "MPEG", "FLV"};
  params.font = font.get();
  ASSERT_TRUE(list.Create(host.hwnd(), params));
  // With no selection made, the first item is selected.
  EXPECT_EQ(SendMessageA(list.hwnd(), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemText(1), "MPEG");
  // The low two style bits hold the combo kind, and only a drop-down list allows no typed text.
  EXPECT_EQ(GetWindowLongPtrA(list.hwnd(), GWL_STYLE) & 3, CBS_DROPDOWNLIST) << "typed text possible";
  EXPECT_EQ(SendMessageA(list.hwnd(), CB_GETITEMHEIGHT, 0, 0), 13);
  RECT r;
  GetWindowRect(list.hwnd(), &r);
  // The control's rect is 137 - 116 = 21 pixels high.
  EXPECT_EQ(r.bottom - r.top, 21);

  SetFocus(list.hwnd());
  SendMessageA(list.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list.CurSel(), 1);

  const Printed printed(list.hwnd());
  EXPECT_EQ(printed.at(0, 0), kBlack);
  EXPECT_EQ(printed.at(printed.width() - 1, 10), kBlack);
  EXPECT_EQ(printed.at(printed.width() - 4, 3), GetSysColor(COLOR_BTNFACE)) << "drop button";
  // Focus goes back to the host so the list leaves no focus behind for later tests.
  SetFocus(host.hwnd());
}

class CheckBoxTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    bold = ui::MakeFont({"MS Sans Serif", 11, true, false}, 96);
  }
  void Make(ui::FlatCheckBox& box, const std::string& text) {
    ui::FlatCheckBoxParams params;
    // 17 pixels high; the width given here is replaced by one that follows the caption.
    params.rect = {15, 209, 127, 226};
    params.text = text;
    params.font = bold.get();
    params.background = RGB(255, 251, 240);
    ASSERT_TRUE(box.Create(host.hwnd(), params));
  }
  ui::Font bold;
};

TEST_F(CheckBoxTest, AnswersBmGetCheckAndTogglesByClickAndSpace) {
  ui::FlatCheckBox box;
  Make(box, "Use HTTP proxy");
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  EXPECT_EQ(SendMessageA(box.hwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageA(box.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(box.hwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(box.Checked());
  SetFocus(box.hwnd());
  SendMessageA(box.hwnd(), WM_KEYDOWN, VK_SPACE, 0);
  // A full space press and release toggles back to unchecked; BM_CLICK and space each call onClick
  // once.
  SendMessageA(box.hwnd(), WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessageA(box.hwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(clicks, 2);

  box.SetChecked(true);  // from the program: no click
  EXPECT_EQ(clicks, 2);
  box.SetEnabled(false);
  SendMessageA(box.hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(box.Checked());
  SetFocus(host.hwnd());
}

TEST_F(CheckBoxTest, WhiteBoxWithBlackBorderAndMarkAndAWidthThatFollowsTheCaption) {
  ui::FlatCheckBox shortBox, longBox;
  Make(shortBox, "Use");
  Make(longBox, "Use HTTP proxy");
  RECT a, b;
  GetWindowRect(shortBox.hwnd(), &a);
  GetWindowRect(longBox.hwnd(), &b);
  // Only the caption's width differs between the two boxes.
  EXPECT_EQ(b.right - b.left - (a.right - a.left),
            ui::MeasureText(bold.get(), "Use HTTP proxy").cx - ui::MeasureText(bold.get(), "Use").cx);

  // The 13-pixel box sits at the left, vertically centred in the 17 pixels.
  const Printed off(longBox.hwnd());
  // 17 - 13 = 4 rows are split evenly, so the box spans rows 2 to 14: (0, 2) and (12, 14) are its
  // corners, (6, 8) its centre and (6, 0) background.
  EXPECT_EQ(off.at(0, 2), kBlack);
  EXPECT_EQ(off.at(12, 14), kBlack);
  EXPECT_EQ(off.at(6, 8), kWhite);
  EXPECT_EQ(off.at(6, 0), RGB(255, 251, 240));
  EXPECT_GT(off.Count(RGB(255, 0, 0), 13, 0, off.width(), off.height()), 10) << "no red caption";
  longBox.SetChecked(true);
  const Printed on(longBox.hwnd());
  // The mark must fill more than 6 pixels inside the box's border.
  EXPECT_GT(on.Count(kBlack, 2, 4, 11, 13), 6) << "no mark";
}

}  // namespace
