// Creation and the one-time activation steps: the sample link, the partner coin, the documents
// folder, the language setting with its failures, the caption and version text, the heights.
#include "main_form_fixture.h"

#include <cstring>
#include <optional>

#include "job/site.h"
#include "main/language_setting.h"
#include "main/links.h"
#include "platform/ui/window_text.h"
#include "tests/support/loop_deadline.h"

namespace {

using StartupTest = MainFormTest;

// Make() only creates the window, so nothing here may have drawn the coin, filled the folder field
// or reported; those steps belong to the first activation.
TEST_F(StartupTest, CreationSetsTheSampleLinkAndLeavesTheActivationStepsForLater) {
  T_mainForm& f = Make();
  EXPECT_EQ(ui::WindowText(f.ExampleMemo.hwnd()), SampleLink());
  EXPECT_EQ(coin_draws_, 0);
  EXPECT_EQ(ui::WindowText(f.SaveAdvDirectoryEdit.hwnd()), "");
  EXPECT_TRUE(reports_.empty());
}

// Started() goes through the first activation with no settings key present, so every step takes
// its default: the caption and version text, the compact height, the documents folder, focus on
// the link field and kDefaultLanguage.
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
  // Failing to open the key after the start shows that reading a missing setting did not create
  // it.
  EXPECT_NE(RegOpenKeyExA(settings_root_, "SOFTWARE\\Velandor\\Quelbrook", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(StartupTest, TheStepsRunOncePerRun) {
  T_mainForm& f = Started();
  ASSERT_EQ(coin_draws_, 1);
  f.SaveAdvDirectoryEdit.SetText("D:\\chosen");
  // The folder and height are changed after the start, so a second run of the activation steps
  // would overwrite them, and the checks below would catch it.
  f.SetClientHeight(design::kProxyClientHeight);
  // Away to another window and back, minimised and restored, a dialog-like deactivation.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  // Each foreground switch, minimise and restore sends the form activation messages; none of them
  // may draw the coin again.
  SetForegroundWindow(other);
  SetActiveWindow(other);
  app_.HandlePendingMessages();
  SetForegroundWindow(f.hwnd());
  SetActiveWindow(f.hwnd());
  ShowWindow(f.hwnd(), SW_MINIMIZE);
  ShowWindow(f.hwnd(), SW_RESTORE);
  app_.HandlePendingMessages();
  DestroyWindow(other);
  EXPECT_EQ(coin_draws_, 1);
  EXPECT_EQ(f.SaveAdvDirectoryEdit.Text(), "D:\\chosen");
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kProxyClientHeight);
}

TEST_F(StartupTest, ThePartnerCoinShowsExactlyOnePartnerLink) {
  for (int coin : {0, 1}) {
    coin_ = coin;
    T_mainForm& f = Started();
    // Only the style bit is read, because IsWindowVisible also needs the parent to be shown, while
    // the coin decides the style alone.
    const bool ferb = (GetWindowLongPtrA(f.ferbLabel.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    const bool qor = (GetWindowLongPtrA(f.qorLabel.hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    EXPECT_EQ(ferb, coin == 1) << coin;
    EXPECT_EQ(qor, coin == 0) << coin;
    // Destroying the form lets the next Started() build and activate a fresh window with the other
    // coin value.
    form_.reset();
  }
}

TEST(PartnerCoin, DrawsBothSidesOverManyStarts) {
  int ones = 0;
  for (int i = 0; i < 200; ++i) {
    const int c = PartnerCoin();
    ASSERT_TRUE(c == 0 || c == 1);
    ones += c;
  }
  // A fair coin gives about 100 ones in 200 draws; the wide 40..160 bounds only catch a coin stuck
  // on one side or badly skewed.
  EXPECT_GT(ones, 40);
  EXPECT_LT(ones, 160);
}

TEST_F(StartupTest, AMinimisedStartWaitsForTheFirstRestore) {
  T_mainForm& f = Make();
  // SW_SHOWMINNOACTIVE leaves the form hidden behind an iconic taskbar window, so no activation
  // happens and the steps must wait.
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
  EXPECT_TRUE(f.Activated());
  EXPECT_EQ(coin_draws_, 1);
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kCompactClientHeight);
  EXPECT_EQ(GetFocus(), f.LinkAdvEdit.hwnd());
}

TEST_F(StartupTest, TheTaskbarButtonIsTheApplicationsWindowTitledFromTheStart) {
  T_mainForm& f = Make();
  const HWND taskbar = app_.TaskbarWindow();
  ASSERT_TRUE(taskbar);
  // The form is owned by the taskbar window, so only that unowned, non-tool window gets the
  // taskbar button and the application's name; the form keeps its class-like caption until
  // activation sets it.
  EXPECT_EQ(GetWindow(f.hwnd(), GW_OWNER), taskbar);
  EXPECT_EQ(Text(taskbar), "Quelbrook");
  EXPECT_EQ(Text(f.hwnd()), "_mainForm");
  EXPECT_FALSE(GetWindowLongPtrA(taskbar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindow(taskbar, GW_OWNER));
}

TEST_F(StartupTest, MinimiseHidesBehindTheTaskbarButtonAndRestoreGivesTheFocusBack) {
  T_mainForm& f = Started();
  SetFocus(f.AviALComboBox.hwnd());
  // The same system command the minimise button sends, so the form goes through its real minimise
  // path.
  SendMessageA(f.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  app_.HandlePendingMessages();
  EXPECT_TRUE(IsIconic(app_.TaskbarWindow()));
  EXPECT_FALSE(IsWindowVisible(f.hwnd()));
  ShowWindow(app_.TaskbarWindow(), SW_RESTORE);
  app_.HandlePendingMessages();
  EXPECT_TRUE(IsWindowVisible(f.hwnd()));
  // The combo box that had focus before minimising gets it back, not the link field that the first
  // activation focuses.
  EXPECT_EQ(GetFocus(), f.AviALComboBox.hwnd());
  // Restoring the window itself from an iconic state does the same.
  ShowWindow(f.hwnd(), SW_MINIMIZE);
  ShowWindow(f.hwnd(), SW_RESTORE);
  SetActiveWindow(f.hwnd());
  app_.HandlePendingMessages();
  EXPECT_EQ(GetFocus(), f.AviALComboBox.hwnd());
}

// Refuses, for as long as it lives, the creation of the one window of a class (at a place, when
// given) as a system short of resources would: the window's creation hook says no.
class RefusedCreation {
 public:
  // The class and place go into statics because the hook procedure receives no context pointer, so
  // only one RefusedCreation may be alive at a time.
  RefusedCreation(const char* window_class, std::optional<POINT> at) {
    class_ = window_class;
    at_ = at;
    // The hook covers only this thread, where the form creates its controls; returning nonzero
    // from HCBT_CREATEWND makes the window's creation fail.
    hook_ = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~RefusedCreation() { UnhookWindowsHookEx(hook_); }
  RefusedCreation(const RefusedCreation&) = delete;
  RefusedCreation& operator=(const RefusedCreation&) = delete;
  bool hooked() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA& made = *reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs;
      // A class passed as an atom has a zero high word and no name to compare, so such windows are
      // let through.
      if (HIWORD(reinterpret_cast<ULONG_PTR>(made.lpszClass)) != 0) {
        // The common controls' classes come versioned ("6.0.2600.2982!Edit").
        const char* version_end = strrchr(made.lpszClass, '!');
        const char* name = version_end ? version_end + 1 : made.lpszClass;
        // The comparison ignores case; with no place given, the first window of the class is
        // refused.
        if (lstrcmpiA(name, class_) == 0 && (!at_ || (made.x == at_->x && made.y == at_->y))) return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static inline const char* class_ = nullptr;
  static inline std::optional<POINT> at_;
  HHOOK hook_ = nullptr;
};

struct RefusedControl {
  ControlId id;
  const char* window_class;
  // Several controls are Edit windows, so for those the designed top-left decides which one is
  // refused.
  bool by_place;  // the class alone names it otherwise
};

TEST_F(StartupTest, AFailedCreationLeavesNoWindowAndIsReportedOnce) {
  const RefusedControl cases[] = {
      {ControlId::MainStatusBar, "msctls_statusbar32", false},  // the first control, a system one
      {ControlId::StartAdvToolButton, "QbFlatButton", false},   // one of our own classes
      {ControlId::LinkAdvEdit, "Edit", true},
      {ControlId::PortALEdit, "Edit", true},  // the last
  };
  for (const RefusedControl& c : cases) {
    const std::string name = DesignedPlace(c.id).name;
    SCOPED_TRACE(name);
    reports_.clear();
    // The hook matches only if the control is created at its 96-DPI designed top-left, the same
    // figures DpiScaler(96) gives here.
    const RECT place = DpiScaler(96).Rect(c.id);
    RefusedCreation refused(c.window_class, c.by_place ? std::optional<POINT>(POINT{place.left, place.top})
                                                       : std::nullopt);
    ASSERT_TRUE(refused.hooked());
    LoopDeadline deadline(15000, true);  // should the window be made after all, its loop ends
    // A return of 1 from a run whose window was never made is the failure exit; the single report
    // names the control through its designed name.
    EXPECT_EQ(RunMainWindow(app_, SW_SHOWNORMAL, TestServices()), 1);
    EXPECT_FALSE(deadline.fired()) << "the window was made and its loop ran";
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].first, "Quelbrook");
    EXPECT_EQ(reports_[0].second, "Cannot create " + name + ".");
    EXPECT_EQ(ThreadWindowOfClass("T_mainForm", false), nullptr) << "a main window was left";
    EXPECT_EQ(_mainForm, nullptr);
    EXPECT_EQ(app_.MainWindow(), nullptr);
    MSG quit;
    // Removing any WM_QUIT also keeps a stray one from ending the next case's run early.
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the failure asked the loop to end";
  }
}

struct LanguageCase {
  const char* stored;
  int value;
  const char* afterwards;  // the stored text after the start
};

TEST_F(StartupTest, TheLanguageSettingIsReadAndWrittenBack) {
  const LanguageCase cases[] = {
      {"7", 7, "7"}, {"10000", 10000, "10000"}, {"abc", 10000, "abc"}, {"", 10000, ""}, {" 12", 12, "12"},
      {"-2147483648", -2147483647 - 1, "-2147483648"}};
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // The length counts the terminating NUL, as REG_SZ data carries it.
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

TEST_F(StartupTest, ANumberStoredAsANumberIsReportedAndSkipsTheRestOfTheSteps) {
  const DWORD seven = 7;
  // A DWORD where text is expected is reported, and activation stops after the coin and folder
  // steps, leaving the caption, the bare "Version" text and the designed, not compact, height.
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

TEST_F(StartupTest, TheProxyBoxSwitchesHeightsAndFields) {
  T_mainForm& f = Started();
  for (int click = 1; click <= 3; ++click) {
    SendMessageA(f.ProxyALCheckBox.hwnd(), BM_CLICK, 0, 0);
    // Odd clicks tick the box (1 and 3) and even ones clear it (2), so both directions are seen
    // and the first is seen twice.
    const bool ticked = click % 2 == 1;
    SCOPED_TRACE(click);
    EXPECT_EQ(SendMessageA(f.ProxyALCheckBox.hwnd(), BM_GETCHECK, 0, 0), ticked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(ClientSize(f.hwnd()).cy, ticked ? design::kProxyClientHeight : design::kCompactClientHeight);
    EXPECT_EQ(IsWindowEnabled(f.ServerALEdit.hwnd()) != FALSE, ticked);
    EXPECT_EQ(IsWindowEnabled(f.PortALEdit.hwnd()) != FALSE, ticked);
  }
}

TEST_F(StartupTest, HeightsKeepTheTopLeftCornerAndTheWidth) {
  T_mainForm& f = Started();
  RECT before;
  GetWindowRect(f.hwnd(), &before);
  f.SetClientHeight(design::kProxyClientHeight);
  RECT after;
  GetWindowRect(f.hwnd(), &after);
  // SetClientHeight grows the window downward only: left, top and outer width stay as they were.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(ClientSize(f.hwnd()).cy, design::kProxyClientHeight);
}

TEST_F(StartupTest, TheLinksOpenTheirAddressesAndTheSaveFolder) {
  T_mainForm& f = Started();
  for (HWND link : {f.SiteLabel.hwnd(), f.ferbLabel.hwnd(), f.qorLabel.hwnd(), f.OpenLabel.hwnd()})
    SendMessageA(link, BM_CLICK, 0, 0);
  const std::vector<std::string> expected{kSiteAddress, kPartnerAAddress, kPartnerBAddress,
                                          "C:\\Users\\tester\\Documents"};
  // opened_ records each open in click order, so the order of the links above must match the
  // expected list.
  EXPECT_EQ(opened_, expected);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
