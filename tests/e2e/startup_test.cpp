// Starting the program: what the first window shows, and what it does with the stored setting.
#include <gtest/gtest.h>

#include <optional>

#include "e2e/flow_support.h"
#include "e2e/message_box.h"
#include "e2e/settings_key.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

// With no settings key, a start shows the designed window with its caption, controls, size and
// default folder, and no box; closing it must create no key.
TEST(Startup, FirstStartWithoutSettingsKeyLeavesTheRegistryAlone) {
  DeleteSettingsKey();
  const bool maker_key_before = MakerKeyExists();  // other programs of the maker may have one
  {
    Program program;
    MainWindow window(program);
    EXPECT_EQ(window.Caption(), "Quelbrook");
    EXPECT_TRUE(WindowHasControls(program));
    EXPECT_EQ(window.PanelText(0), "Version: 2.4.1.0");
    EXPECT_EQ(window.ClientHeight(), window.Scale(251));
    EXPECT_EQ(window.ClientWidth(), window.Scale(556));
    EXPECT_EQ(window.Text(Control::SaveAdvDirectoryEdit), DocumentsFolder());
    EXPECT_FALSE(CurrentDialog(program.pid()));
    // Closed inside the block so the Program is gone before the registry is looked at.
    EXPECT_TRUE(program.Close()) << "the program did not end on WM_CLOSE";
  }
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_EQ(MakerKeyExists(), maker_key_before);
}

TEST(Startup, WindowLayoutSeenFromOutside) {
  DeleteSettingsKey();
  Program program;
  MainWindow window(program);
  ASSERT_TRUE(WindowHasControls(program));

  // The four panels end at 100, 400, 440 and the bar's end, but that the progress bar gives the
  // transfer text the room its widest count needs in the bar's font (at most half its own).
  const std::vector<int> edges = window.PanelEdges();
  // Four edges, one per panel: the first fixed, the second within 250 to 400, and the third
  // exactly 40 past it.
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0], window.Scale(100));
  EXPECT_LE(edges[1], window.Scale(400));
  EXPECT_GE(edges[1], window.Scale(250));
  EXPECT_EQ(edges[2] - edges[1], window.Scale(40));
  RECT bar{};
  GetClientRect(window.Find(Control::MainStatusBar), &bar);
  // The last panel reaches the status bar's client right edge.
  EXPECT_EQ(edges[3], bar.right);
  EXPECT_EQ(window.PanelText(1), "0%");
  EXPECT_EQ(window.PanelText(3), "");

  EXPECT_EQ(window.FormatIndex(), kAvi);
  EXPECT_TRUE(window.Idle());
  EXPECT_TRUE(window.Enabled(Control::LinkAdvEdit));
  EXPECT_FALSE(window.Checked(Control::ProxyALCheckBox));
  EXPECT_FALSE(window.Enabled(Control::ServerALEdit));
  EXPECT_FALSE(window.Enabled(Control::PortALEdit));
  EXPECT_EQ(window.Text(Control::LinkAdvEdit), "");
  EXPECT_EQ(window.VisibleAt(380, 40), 1) << "exactly one partner link shows";
  const std::string sample = SampleLink(window);
  // rfind from position 0 can only match there, so this is a test for the prefix.
  EXPECT_EQ(sample.rfind("http://", 0), 0u) << sample;
  EXPECT_EQ(sample.find('\n'), std::string::npos);
  EXPECT_EQ(sample.substr(sample.size() - 20), "/watch?v=tcxhOGyrCtI");
  EXPECT_TRUE(program.Close());
}

// The focus of the GUI thread that owns the main window, which the test's own thread cannot read
// otherwise; nullptr when that thread's state cannot be had.
HWND FocusOf(const Program& program) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(program.window(), nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

TEST(Startup, TheTaskbarButtonIsTitledQuelbrookBeforeActivationAndTheFirstRestoreFocusesTheLink) {
  DeleteSettingsKey();
  Program program(true, SW_SHOWMINNOACTIVE);
  const std::vector<HWND> buttons = TaskbarButtonWindows(program.pid());
  ASSERT_EQ(buttons.size(), 1u) << "one taskbar button";
  EXPECT_EQ(WindowText(buttons[0]), "Quelbrook");
  // Before activation the main window still bears the caption it was designed with, while the
  // button window already shows the program's name.
  EXPECT_EQ(WindowText(program.window()), "_mainForm") << "the activation steps ran before the restore";
  // The main window is owned by the button window, which is why only the owner counts as having a
  // taskbar button.
  EXPECT_EQ(GetWindow(program.window(), GW_OWNER), buttons[0]);

  // The user restores the program from its taskbar button.
  PostMessageA(buttons[0], WM_SYSCOMMAND, SC_RESTORE, 0);
  MainWindow window(program);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(program.window()) && window.Caption() == "Quelbrook"; }))
      << "restoring did not show and activate the window";
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(program) == window.Find(Control::LinkAdvEdit); })) << FocusOf(program);
  EXPECT_EQ(window.ClientHeight(), window.Scale(251));
  // Restoring must bring no second taskbar button and keep the same window as the first.
  EXPECT_EQ(TaskbarButtonWindows(program.pid()), buttons);
  EXPECT_TRUE(program.Close());
}

TEST(Startup, MinimiseAndRestoreGiveTheFocusBackToTheControlThatHadIt) {
  DeleteSettingsKey();
  Program program;
  MainWindow window(program);
  const std::vector<HWND> buttons = TaskbarButtonWindows(program.pid());
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(WindowText(buttons[0]), "Quelbrook");
  const HWND link = window.Find(Control::LinkAdvEdit), folder = window.Find(Control::SaveAdvDirectoryEdit);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(program) == link; }));
  // The lParam values follow the keystroke layout: repeat count 1 with Tab's scan code, and on the
  // key-up also the previous-state and transition bits.
  PostMessageA(link, WM_KEYDOWN, VK_TAB, 0x000F0001);  // through the window's dialog keys
  PostMessageA(link, WM_KEYUP, VK_TAB, 0xC00F0001);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(program) == folder; }));

  PostMessageA(program.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Minimising must act on the button window and hide the main window.
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(buttons[0]) && !IsWindowVisible(program.window()); }))
      << "minimising did not go to the taskbar button";
  PostMessageA(buttons[0], WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(program.window()); }));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(program) == folder; })) << FocusOf(program);
  EXPECT_TRUE(program.Close());
}

// The stored `language` value: what a start leaves in the registry.
struct LanguageCase {
  const char* name;
  // Likewise nothing in after means the value must still be absent after the start.
  std::optional<RegValue> stored;  // nothing: a key without the value
  std::optional<RegValue> after;
};

class LanguageSetting : public ::testing::TestWithParam<LanguageCase> {};

// Each case begins with a created, empty key so the only difference is the language value, and the
// key is removed again so no case leaks into the next.
TEST_P(LanguageSetting, StartRewritesOnlyANumberOtherThanTheDefault) {
  const LanguageCase& c = GetParam();
  DeleteSettingsKey();
  CreateSettingsKey();
  if (c.stored) SetLanguage(*c.stored);
  {
    Program program;
    MainWindow window(program);
    ASSERT_TRUE(WindowHasControls(program));
    EXPECT_EQ(window.Caption(), "Quelbrook");
    EXPECT_EQ(window.PanelText(0), "Version: 2.4.1.0");
    EXPECT_EQ(window.ClientHeight(), window.Scale(251));
    EXPECT_FALSE(CurrentDialog(program.pid()));
    EXPECT_TRUE(program.Close());
  }
  EXPECT_TRUE(SettingsKeyExists());
  // RegValue compares type and bytes, so the same text stored as REG_EXPAND_SZ and as REG_SZ
  // counts as different.
  EXPECT_EQ(ReadLanguage(), c.after);
  DeleteSettingsKey();
}

// Only a number other than 10000 is rewritten, as plain text without blanks; 10000 keeps its type,
// and values that do not convert ("abc", "", "7 ") stay as they are. Case names become test names,
// so each must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSetting,
    ::testing::Values(LanguageCase{"seven", TextValue("7"), TextValue("7")},
                      // An expandable text converts too; the rewrite makes it a plain text.
                      LanguageCase{"expandable", RegValue{REG_EXPAND_SZ, std::string("-7\0", 3)}, TextValue("-7")},
                      LanguageCase{"blank_twelve", TextValue(" 12"), TextValue("12")},
                      LanguageCase{"default", TextValue("10000"), TextValue("10000")},
                      LanguageCase{"default_expandable", RegValue{REG_EXPAND_SZ, std::string("10000\0", 6)},
                                   RegValue{REG_EXPAND_SZ, std::string("10000\0", 6)}},
                      LanguageCase{"letters", TextValue("abc"), TextValue("abc")},
                      LanguageCase{"empty", TextValue(""), TextValue("")},
                      LanguageCase{"trailing_blank", TextValue("7 "), TextValue("7 ")},
                      LanguageCase{"no_value", std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST(Startup, LanguageStoredAsNumberIsReportedAndTheWindowKeepsItsDesign) {
  DeleteSettingsKey();
  // SetLanguage creates the key itself, so no CreateSettingsKey call is needed before it.
  SetLanguage(DwordValue(7));
  Program program;
  MainWindow window(program);
  ASSERT_TRUE(WindowHasControls(program));

  std::optional<Dialog> report = WaitDialog(program.pid());
  ASSERT_TRUE(report) << "no error report";
  EXPECT_EQ(report->caption, "Quelbrook");
  EXPECT_EQ(report->text, "Invalid data type for 'language'");
  EXPECT_EQ(report->buttons, std::vector<std::string>{"OK"});
  // The box is answered and gone before the window is read, so the checks see the window after the
  // report.
  ASSERT_TRUE(Press(*report, "OK"));
  ASSERT_TRUE(WaitGone(*report));

  // After the report the window keeps its design: the form's caption, a bare version panel and a
  // taller client area.
  EXPECT_EQ(window.Caption(), "_mainForm");
  EXPECT_EQ(window.PanelText(0), "Version");
  EXPECT_EQ(window.ClientHeight(), window.Scale(289));
  EXPECT_EQ(window.Text(Control::SaveAdvDirectoryEdit), DocumentsFolder());
  EXPECT_FALSE(CurrentDialog(program.pid())) << "reported more than once";
  EXPECT_TRUE(program.Close());
  // The start leaves a value of the wrong type exactly as it found it.
  EXPECT_EQ(ReadLanguage(), DwordValue(7));
  DeleteSettingsKey();
}

}  // namespace
}  // namespace e2e
