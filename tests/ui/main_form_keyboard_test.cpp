// The keyboard: first focus, the Tab walk over the enabled stops, Start out of reach, Enter
// starting nothing, the link field's limit and select-all.
#include "main_form_fixture.h"

namespace {

using KeyboardTest = MainFormTest;

// One key as the message loop sees it: through the window's dialog navigation first.
void PressKey(Application& app, HWND form, WPARAM key) {
  MSG msg{GetFocus(), WM_KEYDOWN, key, 1, static_cast<DWORD>(GetMessageTime()), {}};
  if (!IsDialogMessageA(form, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  msg.message = WM_KEYUP;
  msg.lParam = static_cast<LPARAM>(0xC0000001);
  if (!IsDialogMessageA(form, &msg)) DispatchMessageA(&msg);
  app.HandlePendingMessages();
}

std::vector<HWND> TabWalk(Application& app, HWND form, int steps) {
  std::vector<HWND> seen{GetFocus()};
  for (int i = 0; i < steps; ++i) {
    PressKey(app, form, VK_TAB);
    seen.push_back(GetFocus());
  }
  return seen;
}

TEST_F(KeyboardTest, TabCyclesThroughTheEnabledStopsInTheirOrder) {
  T_mainForm& f = Started();
  ASSERT_EQ(GetFocus(), f.LinkAdvEdit.hwnd());
  const std::vector<HWND> idle{f.LinkAdvEdit.hwnd(), f.SaveAdvDirectoryEdit.hwnd(), f.AviALComboBox.hwnd(),
                               f.ProxyALCheckBox.hwnd(), f.LinkAdvEdit.hwnd()};
  EXPECT_EQ(TabWalk(app_, f.hwnd(), 4), idle);

  SendMessageA(f.ProxyALCheckBox.hwnd(), BM_CLICK, 0, 0);  // the proxy fields join the walk
  SetFocus(f.LinkAdvEdit.hwnd());
  const std::vector<HWND> proxy{f.LinkAdvEdit.hwnd(), f.SaveAdvDirectoryEdit.hwnd(), f.AviALComboBox.hwnd(),
                                f.ProxyALCheckBox.hwnd(), f.ServerALEdit.hwnd(), f.PortALEdit.hwnd(),
                                f.LinkAdvEdit.hwnd()};
  EXPECT_EQ(TabWalk(app_, f.hwnd(), 6), proxy);
}

TEST_F(KeyboardTest, StartCannotTakeTheFocus) {
  T_mainForm& f = Started();
  const LONG_PTR style = GetWindowLongPtrA(f.StartAdvToolButton.hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_TABSTOP);
  // A mouse click runs the job (here refused at once) and leaves the focus where it was.
  RECT r;
  GetClientRect(f.StartAdvToolButton.hwnd(), &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  SendMessageA(f.StartAdvToolButton.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(f.StartAdvToolButton.hwnd(), WM_LBUTTONUP, 0, at);
  app_.HandlePendingMessages();
  EXPECT_EQ(GetFocus(), f.LinkAdvEdit.hwnd());
  EXPECT_EQ(job_errors_, std::vector<std::string>{"No video to download"});
}

TEST_F(KeyboardTest, EnterInTheLinkFieldStartsNothing) {
  T_mainForm& f = Started();
  f.LinkAdvEdit.SetText("http://youtube.com/watch?v=tcxhOGyrCtI");
  PressKey(app_, f.hwnd(), VK_RETURN);
  SendMessageA(f.LinkAdvEdit.hwnd(), WM_CHAR, VK_RETURN, 1);
  app_.HandlePendingMessages();
  EXPECT_TRUE(job_errors_.empty());
  EXPECT_TRUE(questions_.empty());
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(IsWindowEnabled(f.StartAdvToolButton.hwnd()));
  EXPECT_EQ(f.LinkAdvEdit.Text(), "http://youtube.com/watch?v=tcxhOGyrCtI");
}

TEST_F(KeyboardTest, TheLinkFieldTakes255CharactersAndSelectsAllOnFocus) {
  T_mainForm& f = Started();
  const HWND link = f.LinkAdvEdit.hwnd();
  EXPECT_EQ(SendMessageA(link, EM_GETLIMITTEXT, 0, 0), 255);
  const std::string typed(300, 'x');
  SendMessageA(link, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
  EXPECT_EQ(f.LinkAdvEdit.Text().size(), 255u);

  SetFocus(f.AviALComboBox.hwnd());
  SetFocus(link);
  app_.HandlePendingMessages();
  DWORD from = 1, to = 0;
  SendMessageA(link, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 255u);
}

TEST_F(KeyboardTest, TheFocusComesBackToWhereItWasAfterAnotherWindow) {
  T_mainForm& f = Started();
  SetFocus(f.AviALComboBox.hwnd());
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  SetActiveWindow(other);
  app_.HandlePendingMessages();
  SetActiveWindow(f.hwnd());
  app_.HandlePendingMessages();
  EXPECT_EQ(GetFocus(), f.AviALComboBox.hwnd());
  DestroyWindow(other);
}

}  // namespace
