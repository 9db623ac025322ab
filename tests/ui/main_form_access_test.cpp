// Keyboard shortcuts (Alt+S for Start, Esc for Stop) through the program's message loop, the
// accessible object's lifetime and default action, neither acting while a modal box disables the
// window, and the taskbar state that a failed job leaves until its report.
#include "main_form_fixture.h"

#include "job/downloader.h"
#include "job/job_services.h"
#include "job/site.h"
#include "platform/ui/accessible.h"
#include "platform/win32/com_ptr.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/job_test_folder.h"
#include "tests/support/loop_deadline.h"

namespace {

using AccessTest = MainFormTest;

// A key press as the keyboard gives it, queued for the control: Alt as WM_SYSKEYDOWN with the
// context bit, a held key's repeat with the previous-state bit.
void QueueKey(HWND target, UINT key, bool alt, bool repeat = false) {
  const LPARAM lp = 1 | (alt ? 1 << 29 : 0) | (repeat ? 1 << 30 : 0);
  PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, lp);
  PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, lp | static_cast<LPARAM>(0xC0000000));
}

struct ShortcutCase {
  const char* name;
  UINT key;
  bool alt;
  bool repeat;
  bool start_enabled, stop_enabled;
  int starts, stops;
};

TEST_F(AccessTest, AltSPressesStartAndEscPressesStopWhileEnabledFromAnyControl) {
  const ShortcutCase cases[] = {
      {"Alt+S", 'S', true, false, true, false, 1, 0},
      {"Alt+S, Start disabled", 'S', true, false, false, true, 0, 0},
      {"Alt+S held: the repeat", 'S', true, true, true, false, 0, 0},
      {"S alone", 'S', false, false, true, false, 0, 0},
      {"Esc", VK_ESCAPE, false, false, false, true, 0, 1},
      {"Esc, Stop disabled", VK_ESCAPE, false, false, true, false, 0, 0},
      {"Alt+Esc", VK_ESCAPE, true, false, false, true, 0, 0},
  };
  T_mainForm& f = Started();
  int starts = 0, stops = 0;
  f.StartAdvToolButton.onClick = [&] { ++starts; };
  f.StopButton.onClick = [&] { ++stops; };
  for (const HWND from : {f.LinkAdvEdit.hwnd(), f.ProxyALCheckBox.hwnd(), f.AviALComboBox.hwnd()}) {
    for (const ShortcutCase& c : cases) {
      starts = stops = 0;
      SetFocus(from);
      f.StartAdvToolButton.SetEnabled(c.start_enabled);
      f.StopButton.SetEnabled(c.stop_enabled);
      QueueKey(from, c.key, c.alt, c.repeat);
      app_.HandlePendingMessages();
      EXPECT_EQ(starts, c.starts) << c.name;
      EXPECT_EQ(stops, c.stops) << c.name;
      EXPECT_EQ(GetFocus(), from) << c.name << ": the focus stays";
    }
  }
  EXPECT_FALSE(GetWindowLongPtrA(f.StartAdvToolButton.hwnd(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(reports_.empty());
}

// A modal box disables the window that owns it, not the window's controls one by one.
TEST_F(AccessTest, NoShortcutActsWhileTheWindowIsDisabled) {
  T_mainForm& f = Started();
  int starts = 0, stops = 0;
  f.StartAdvToolButton.onClick = [&] { ++starts; };
  f.StopButton.onClick = [&] { ++stops; };
  f.StopButton.SetEnabled(true);
  EnableWindow(f.hwnd(), FALSE);
  QueueKey(f.LinkAdvEdit.hwnd(), 'S', true);
  QueueKey(f.LinkAdvEdit.hwnd(), VK_ESCAPE, false);
  app_.HandlePendingMessages();
  EnableWindow(f.hwnd(), TRUE);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 0);
  // Enabled again, the same keys act.
  QueueKey(f.LinkAdvEdit.hwnd(), 'S', true);
  QueueKey(f.LinkAdvEdit.hwnd(), VK_ESCAPE, false);
  app_.HandlePendingMessages();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
}

TEST_F(AccessTest, EnterStillStartsNothing) {
  T_mainForm& f = Started();
  int starts = 0;
  f.StartAdvToolButton.onClick = [&] { ++starts; };
  QueueKey(f.LinkAdvEdit.hwnd(), VK_RETURN, false);
  app_.HandlePendingMessages();
  EXPECT_EQ(starts, 0);
}

ComPtr<IAccessible> ObjectOf(HWND hwnd) {
  ComPtr<IAccessible> object;
  EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible, object.PutVoid()),
            S_OK);
  return object;
}

VARIANT Self() {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

TEST_F(AccessTest, AnObjectHeldPastItsWindowSaysItIsDisconnected) {
  T_mainForm& f = Started();
  ComPtr<IAccessible> start = ObjectOf(f.StartAdvToolButton.hwnd());
  ComPtr<IAccessible> link = ObjectOf(f.LinkAdvEdit.hwnd());
  ASSERT_TRUE(start && link);
  BSTR name = nullptr;
  ASSERT_EQ(start->get_accName(Self(), &name), S_OK);
  EXPECT_STREQ(name, L"Start");
  SysFreeString(name);

  form_.reset();  // the window and its controls go while the client still holds both objects
  for (IAccessible* object : {start.get(), link.get()}) {
    name = nullptr;
    EXPECT_EQ(object->get_accName(Self(), &name), RPC_E_DISCONNECTED);
    VARIANT role{};
    EXPECT_EQ(object->get_accRole(Self(), &role), RPC_E_DISCONNECTED);
    IDispatch* parent = nullptr;
    EXPECT_EQ(object->get_accParent(&parent), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->accDoDefaultAction(Self()), RPC_E_DISCONNECTED);
  }
  // Releasing after the window is gone is safe (the objects go with the last reference).
}

TEST_F(AccessTest, TheDefaultActionClicksAndRepeatedRequestsShareOneObject) {
  T_mainForm& f = Started();
  int starts = 0;
  f.StartAdvToolButton.onClick = [&] { ++starts; };
  ComPtr<IAccessible> first = ObjectOf(f.StartAdvToolButton.hwnd());
  ComPtr<IAccessible> second = ObjectOf(f.StartAdvToolButton.hwnd());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->accDoDefaultAction(Self()), S_OK);
  app_.HandlePendingMessages();  // posted: the caller does not wait for the job
  EXPECT_EQ(starts, 1);
  f.StartAdvToolButton.SetEnabled(false);
  EXPECT_NE(first->accDoDefaultAction(Self()), S_OK);
  app_.HandlePendingMessages();
  EXPECT_EQ(starts, 1);
}

TEST_F(AccessTest, TheDefaultActionDoesNothingWhileTheWindowIsDisabled) {
  T_mainForm& f = Started();
  int starts = 0, stops = 0;
  f.StartAdvToolButton.onClick = [&] { ++starts; };
  f.StopButton.onClick = [&] { ++stops; };
  f.StopButton.SetEnabled(true);
  ComPtr<IAccessible> start = ObjectOf(f.StartAdvToolButton.hwnd());
  ComPtr<IAccessible> stop = ObjectOf(f.StopButton.hwnd());  // in the status bar, a window deeper
  ASSERT_TRUE(start && stop);
  // Asked while a box is up: refused at once.
  EnableWindow(f.hwnd(), FALSE);
  EXPECT_NE(start->accDoDefaultAction(Self()), S_OK);
  EXPECT_NE(stop->accDoDefaultAction(Self()), S_OK);
  app_.HandlePendingMessages();
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 0);
  // Asked just before a box came up: the posted press finds the window disabled and is dropped.
  EnableWindow(f.hwnd(), TRUE);
  EXPECT_EQ(start->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(stop->accDoDefaultAction(Self()), S_OK);
  EnableWindow(f.hwnd(), FALSE);
  app_.HandlePendingMessages();
  EnableWindow(f.hwnd(), TRUE);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 0);
}

// The real thing: the job's error box is up (a modal system box owned by the window), and a
// screen reader presses Start.
TEST_F(AccessTest, TheDefaultActionStartsNothingUnderAModalBox) {
  FormServices o = TestServices();
  o.show_job_message = MakeRealFormServices().show_job_message;  // the real error box
  T_mainForm& f = Make(std::move(o));
  f.Show(SW_SHOWNORMAL);
  app_.HandlePendingMessages();
  int starts = 0;
  ComPtr<IAccessible> start = ObjectOf(f.StartAdvToolButton.hwnd());
  ASSERT_TRUE(start);
  static IAccessible* s_start;
  static HRESULT s_pressed;
  static bool s_box_seen;
  s_start = start.get();
  s_pressed = S_OK;
  s_box_seen = false;
  // Once the box is up: press Start through its object, let the press arrive, close the box.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    const HWND box = ThreadWindowOfClass("#32770", true);
    if (!box) return;
    KillTimer(nullptr, id);
    s_box_seen = true;
    s_pressed = s_start->accDoDefaultAction(Self());
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  f.StartAdvToolButton.onClick = [&] {
    ++starts;
    if (starts == 1) f.StartAdvToolButtonClick();  // an empty link: the job's error box
  };
  LoopDeadline deadline;
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  app_.HandlePendingMessages();
  KillTimer(nullptr, timer);
  EXPECT_FALSE(deadline.fired());
  EXPECT_TRUE(s_box_seen);
  EXPECT_NE(s_pressed, S_OK);
  EXPECT_EQ(starts, 1) << "a press under the box ran a second job";
}

TEST_F(AccessTest, AFailedFetchKeepsTheTaskbarErrorUntilItsReportIsAnswered) {
  FakeHttp http;
  JobTestFolder folder;
  http.script = {Begin(9), Data("not found"), Fail("HTTP/1.1 404 Not Found")};
  std::vector<std::string> taskbar;
  FormServices o = TestServices();
  o.make_downloader = [&](JobWindow& window) {
    JobServices services = MakeRealServices(window);
    services.make_client = http.Factory();
    return std::make_unique<Downloader>(window, std::move(services));
  };
  o.taskbar_progress = [&](HWND, TBPFLAG state, int percent) {
    taskbar.push_back(std::to_string(static_cast<int>(state)) + " " + std::to_string(percent));
  };
  T_mainForm& f = Make(std::move(o));
  ui::SetErrorReporter([&](const std::string&, const std::string& text) {
    reports_.emplace_back("", text);
    taskbar.push_back("report");
  });
  f.Show(SW_SHOWNORMAL);
  f.SaveAdvDirectoryEdit.SetText(folder.str());
  f.LinkAdvEdit.SetText(SampleLink());
  SendMessageA(f.AviALComboBox.hwnd(), CB_SETCURSEL, 2, 0);
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  const auto state = [](TBPFLAG s, int percent) {
    return std::to_string(static_cast<int>(s)) + " " + std::to_string(percent);
  };
  EXPECT_EQ(taskbar, (std::vector<std::string>{state(TBPF_INDETERMINATE, 0), state(TBPF_NORMAL, 100),
                                                state(TBPF_ERROR, 100), "report", state(TBPF_NOPROGRESS, 0)}));
}

}  // namespace
