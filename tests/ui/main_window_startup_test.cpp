// Creation and the one-time activation steps: the sample link, the partner coin, the documents
// folder, the language setting with its failures, the caption and version text, the heights.
#include "main_window_fixture.h"

#include "job/site.h"
#include "main/language_setting.h"
#include "main/links.h"
#include "platform/ui/window_text.h"

namespace {

using StartupTest = MainWindowTest;

// Make only creates the form. The memo already holds the sample link, but a coin count of zero, an
// empty save folder and no reports show that the activation steps wait for the first activation.
TEST_F(StartupTest, CreationSetsTheSampleLinkAndLeavesTheActivationStepsForLater) {
  T_mainForm& f = Make();
  EXPECT_EQ(ui::WindowText(f.ExampleMemo.hwnd()), SampleLink());
  EXPECT_EQ(coin_draws_, 0);
  EXPECT_EQ(ui::WindowText(f.SaveAdvDirectoryEdit.hwnd()), "");
  EXPECT_TRUE(reports_.empty());
}

// With no settings key at all, the first activation still sets the caption, the version text, the
// compact height, the documents folder, the focus on the link edit and the default language, and
// it reports nothing.
TEST_F(StartupTest, FirstActivationWithoutASettingsKey) {
  T_mainForm& f = Started();
  ASSERT_TRUE(f.Activated());
  EXPECT_EQ(Text(f.hwnd()), "Quelbrook");
  EXPECT_EQ(f.MainStatusBar.PanelText(0), "Version: 2.4.1.0");
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kCompactClientHeight);
  EXPECT_EQ(f.SaveAdvDirectoryEdit.Text(), "C:\\Users\\tester\\Documents");
  EXPECT_EQ(GetFocus(), f.LinkAdvEdit.hwnd());
  EXPECT_EQ(f.LanguageValue(), kDefaultLanguage);
  EXPECT_TRUE(reports_.empty());
  // The registry was not touched: no key made.
  HKEY key;
  // Opening the key must still fail afterwards, so reading a setting from a missing key does not
  // create that key.
  EXPECT_NE(RegOpenKeyExA(settings_root_, "SOFTWARE\\Velandor\\Quelbrook", 0, KEY_READ, &key), ERROR_SUCCESS);
}

// The folder and the height are changed after the first activation, so a second run of the steps
// would overwrite them and show up here.
TEST_F(StartupTest, TheStepsRunOncePerRun) {
  T_mainForm& f = Started();
  ASSERT_EQ(coin_draws_, 1);
  f.SaveAdvDirectoryEdit.SetText("D:\\chosen");
  f.SetClientHeight(design::kProxyClientHeight);
  // Away to another window and back, minimised and restored, a dialog-like deactivation.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  // Handling pending messages lets the deactivation reach the form before it is made active again.
  app_.HandlePendingMessages();
  SetForegroundWindow(f.hwnd());
  SetActiveWindow(f.hwnd());
  ShowWindow(f.hwnd(), SW_MINIMIZE);
  ShowWindow(f.hwnd(), SW_RESTORE);
  app_.HandlePendingMessages();
  DestroyWindow(other);
  // The coin was drawn only once, and the chosen folder and height survived, so no later
  // activation re-ran the steps.
  EXPECT_EQ(coin_draws_, 1);
  EXPECT_EQ(f.SaveAdvDirectoryEdit.Text(), "D:\\chosen");
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kProxyClientHeight);
}

// Both coin values are tried. Visibility is read from the WS_VISIBLE style bit, so the check does
// not depend on painting.
TEST_F(StartupTest, ThePartnerCoinShowsExactlyOnePartnerLink) {
  for (int coin : {0, 1}) {
    coin_ = coin;
    T_mainForm& f = Started();
    const bool ferb = (GetWindowLongPtrA(f.ferbLabel.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    const bool qor = (GetWindowLongPtrA(f.qorLabel.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    EXPECT_EQ(ferb, coin == 1) << coin;
    EXPECT_EQ(qor, coin == 0) << coin;
    // Dropping the form gives the next coin value a freshly created and started form.
    form_.reset();
  }
}

// This calls the real PartnerCoin, not the fixture's coin_. Over 200 draws both values must come
// up more than 40 times, so a coin stuck on one side fails.
TEST(PartnerCoin, DrawsBothSidesOverManyStarts) {
  int ones = 0;
  for (int i = 0; i < 200; ++i) {
    const int c = PartnerCoin();
    ASSERT_TRUE(c == 0 || c == 1);
    ones += c;
  }
  EXPECT_GT(ones, 40);
  EXPECT_LT(ones, 160);
}

// Shown minimised without activation, the form stays hidden behind the iconic taskbar window and
// runs none of its steps.
TEST_F(StartupTest, AMinimisedStartWaitsForTheFirstRestore) {
  T_mainForm& f = Make();
  f.Show(SW_SHOWMINNOACTIVE);
  app_.HandlePendingMessages();
  EXPECT_FALSE(f.Activated());
  EXPECT_EQ(coin_draws_, 0);
  EXPECT_TRUE(IsIconic(app_.TaskbarWindow()));
  EXPECT_FALSE(IsWindowVisible(f.hwnd()));
  // The user restores it from its taskbar button.
  ShowWindow(app_.TaskbarWindow(), SW_RESTORE);
  app_.HandlePendingMessages();
  EXPECT_TRUE(IsWindowVisible(f.hwnd()));
  // The restore from the taskbar button is the first activation, so the coin is drawn once, the
  // compact height is applied and the link edit gets the focus.
  EXPECT_TRUE(f.Activated());
  EXPECT_EQ(coin_draws_, 1);
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kCompactClientHeight);
  EXPECT_EQ(GetFocus(), f.LinkAdvEdit.hwnd());
}

// Before any activation the taskbar window already has the program caption while the form keeps
// its class-like one. The taskbar window has neither the tool-window style nor an owner, the two
// things that would keep it off the taskbar.
TEST_F(StartupTest, TheTaskbarButtonIsTheApplicationsWindowTitledFromTheStart) {
  T_mainForm& f = Make();
  const HWND taskbar = app_.TaskbarWindow();
  ASSERT_TRUE(taskbar);
  EXPECT_EQ(GetWindow(f.hwnd(), GW_OWNER), taskbar);
  EXPECT_EQ(Text(taskbar), "Quelbrook");
  EXPECT_EQ(Text(f.hwnd()), "_mainForm");
  EXPECT_FALSE(GetWindowLongPtrA(taskbar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindow(taskbar, GW_OWNER));
}

TEST_F(StartupTest, MinimiseHidesBehindTheTaskbarButtonAndRestoreGivesTheFocusBack) {
  T_mainForm& f = Started();
  // The focus goes to the combo box first, so the restore can be seen to give it back rather than
  // fall to the default link edit.
  SetFocus(f.AviALComboBox.hwnd());
  SendMessageA(f.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  app_.HandlePendingMessages();
  EXPECT_TRUE(IsIconic(app_.TaskbarWindow()));
  EXPECT_FALSE(IsWindowVisible(f.hwnd()));
  ShowWindow(app_.TaskbarWindow(), SW_RESTORE);
  app_.HandlePendingMessages();
  EXPECT_TRUE(IsWindowVisible(f.hwnd()));
  EXPECT_EQ(GetFocus(), f.AviALComboBox.hwnd());
  // Restoring the window itself from an iconic state does the same.
  ShowWindow(f.hwnd(), SW_MINIMIZE);
  ShowWindow(f.hwnd(), SW_RESTORE);
  // Activating the form again is the moment when the saved focus is expected to return.
  SetActiveWindow(f.hwnd());
  app_.HandlePendingMessages();
  EXPECT_EQ(GetFocus(), f.AviALComboBox.hwnd());
}

// Walks the current thread's top-level windows, since the test creates the form on this thread,
// and sets the flag for any window of the form's class.
bool AnyMainWindowLeft() {
  bool found = false;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        // A class name longer than the buffer is cut short and cannot equal the name sought.
        char name[32] = {};
        GetClassNameA(w, name, sizeof name);
        // A capture-less lambda converts to the enumeration callback, so the result flag travels
        // through the LPARAM.
        if (std::string(name) == "T_mainForm") *reinterpret_cast<bool*>(lp) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// For each control made to fail, RunMainWindow must return 1 after exactly one report that names
// the control, and leave no form window, global form pointer or main window behind.
TEST_F(StartupTest, AFailedCreationLeavesNoWindowAndIsReportedOnce) {
  for (Ctl failing : {Ctl::MainStatusBar, Ctl::LinkAdvEdit, Ctl::PortALEdit}) {
    const std::string name = Layout::Place(failing).name;
    SCOPED_TRACE(name);
    reports_.clear();
    T_mainForm::Options o = TestOptions();
    o.fail_creating = failing;
    o.quit_on_destroy = true;  // as the program's: a quit request would end the report's own loop
    EXPECT_EQ(RunMainWindow(app_, SW_SHOWNORMAL, std::move(o)), 1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].first, "Quelbrook");
    EXPECT_EQ(reports_[0].second, "Cannot create " + name + ".");
    EXPECT_FALSE(AnyMainWindowLeft());
    EXPECT_EQ(_mainForm, nullptr);
    EXPECT_EQ(app_.MainWindow(), nullptr);
    // PM_REMOVE also takes away any stray WM_QUIT, so it cannot end the next case's loop.
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the failure asked the loop to end";
  }
}

// One case holds a stored text, the value the form reads from it, and the text the registry holds
// after the start.
struct LanguageCase {
  const char* stored;
  int value;
  const char* afterwards;  // the stored text after the start
};

// The cases show that "abc" and "" read as 10000 and are left as they were, while " 12" reads as
// 12 and is written back as "12". The last case is INT_MIN, written as an expression because the
// literal 2147483648 does not fit in an int.
TEST_F(StartupTest, TheLanguageSettingIsReadAndWrittenBack) {
  const LanguageCase cases[] = {
      {"7", 7, "7"}, {"10000", 10000, "10000"}, {"abc", 10000, "abc"}, {"", 10000, ""}, {" 12", 12, "12"},
      {"-2147483648", -2147483647 - 1, "-2147483648"}};
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // The length includes the terminating zero, as REG_SZ data does.
    StoreLanguage(REG_SZ, c.stored, static_cast<DWORD>(strlen(c.stored) + 1));
    T_mainForm& f = Started();
    EXPECT_EQ(f.LanguageValue(), c.value);
    EXPECT_EQ(StoredLanguage(), c.afterwards);
    EXPECT_EQ(Text(f.hwnd()), "Quelbrook");
    EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kCompactClientHeight);
    EXPECT_TRUE(reports_.empty());
    form_.reset();
  }
}

TEST_F(StartupTest, AKeyWithoutTheValueStaysAsItWas) {
  StoreLanguage(REG_SZ, nullptr, 0);
  T_mainForm& f = Started();
  EXPECT_EQ(f.LanguageValue(), kDefaultLanguage);
  EXPECT_EQ(StoredLanguage(), "<none>");
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kCompactClientHeight);
}

// The language is read after the coin draw and the save folder and before the caption, version
// text and height. A value of the wrong type therefore stops the sequence midway and is reported
// once.
TEST_F(StartupTest, ANumberStoredAsANumberIsReportedAndSkipsTheRestOfTheSteps) {
  const DWORD seven = 7;
  StoreLanguage(REG_DWORD, &seven, sizeof(seven));
  T_mainForm& f = Started();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "Quelbrook");
  EXPECT_EQ(reports_[0].second, "Invalid data type for 'language'");
  // Already done: the partner link and the save folder. Skipped: caption, version text, height.
  EXPECT_EQ(coin_draws_, 1);
  EXPECT_EQ(f.SaveAdvDirectoryEdit.Text(), "C:\\Users\\tester\\Documents");
  EXPECT_EQ(Text(f.hwnd()), "_mainForm");
  EXPECT_EQ(f.MainStatusBar.PanelText(0), "Version");
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kClientHeight);
}

// The three clicks tick, untick and tick again. An odd click must give the proxy height with the
// server and port edits enabled, and an even click the compact height with both edits disabled.
TEST_F(StartupTest, TheProxyBoxSwitchesHeightsAndFields) {
  T_mainForm& f = Started();
  for (int click = 1; click <= 3; ++click) {
    SendMessageA(f.ProxyALCheckBox.hwnd(), BM_CLICK, 0, 0);
    const bool ticked = click % 2 == 1;
    SCOPED_TRACE(click);
    EXPECT_EQ(SendMessageA(f.ProxyALCheckBox.hwnd(), BM_GETCHECK, 0, 0), ticked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(ClientSize(f.hwnd()).cy, ticked ? design::kProxyClientHeight : design::kCompactClientHeight);
    // IsWindowEnabled returns a BOOL, so it is compared with FALSE before being matched against
    // the bool.
    EXPECT_EQ(IsWindowEnabled(f.ServerALEdit.hwnd()) != FALSE, ticked);
    EXPECT_EQ(IsWindowEnabled(f.PortALEdit.hwnd()) != FALSE, ticked);
  }
}

// SetClientHeight may only move the bottom edge: the left, the top and the width stay, and the
// client area gets exactly the height asked.
TEST_F(StartupTest, HeightsKeepTheTopLeftCornerAndTheWidth) {
  T_mainForm& f = Started();
  RECT before;
  GetWindowRect(f.hwnd(), &before);
  f.SetClientHeight(design::kProxyClientHeight);
  RECT after;
  GetWindowRect(f.hwnd(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kProxyClientHeight);
}

// All four labels are clicked, including the partner label the coin left hidden, and opened_ must
// list their targets in click order.
TEST_F(StartupTest, TheLinksOpenTheirAddressesAndTheSaveFolder) {
  T_mainForm& f = Started();
  for (HWND link : {f.SiteLabel.hwnd(), f.ferbLabel.hwnd(), f.qorLabel.hwnd(), f.OpenLabel.hwnd()})
    SendMessageA(link, BM_CLICK, 0, 0);
  const std::vector<std::string> expected{kSiteAddress, kPartnerAAddress, kPartnerBAddress,
                                          "C:\\Users\\tester\\Documents"};
  EXPECT_EQ(opened_, expected);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
