// The application object: pending-message handling that never swallows the request to quit, and
// a loop's end.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/ui/application.h"
#include "tests/support/loop_deadline.h"

namespace {

Application* s_app = nullptr;  // for a timer callback

TEST(Application, HandlingPendingMessagesLeavesTheQuitRequestForTheLoop) {
  Application app;
  // A window that counts what reaches it.
  static int seen = 0;
  seen = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP) ++seen;
    return DefWindowProcA(h, m, w, l);
  };
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QbPendingTest";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "QbPendingTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(w);
  PostMessageA(w, WM_APP, 0, 0);
  PostQuitMessage(7);
  PostMessageA(w, WM_APP, 0, 0);
  app.HandlePendingMessages();
  EXPECT_EQ(seen, 2);  // everything before the quit request was handled
  app.HandlePendingMessages();  // and calling again does not spin or lose it
  PostMessageA(w, WM_APP, 0, 0);
  LoopDeadline deadline(15000, /*post_quit=*/true);
  EXPECT_EQ(app.Run(), 7);
  EXPECT_FALSE(deadline.fired()) << "the loop lost the quit request";
  EXPECT_EQ(seen, 3);
  DestroyWindow(w);
}

// The main window's end ends the loop it runs in, and only that: a window made and destroyed
// before the loop leaves no quit request behind for it.
TEST(Application, QuitEndsOnlyARunningLoop) {
  Application app;
  app.Quit(3);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit outside the loop was asked";
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    s_app->Quit(5);
  });
  s_app = &app;
  LoopDeadline deadline(15000, /*post_quit=*/true);
  EXPECT_EQ(app.Run(), 5);
  EXPECT_FALSE(deadline.fired());
  KillTimer(nullptr, timer);
  app.Quit(3);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit after the loop was asked";
  s_app = nullptr;
}

// A job asks for the window's messages all the while it waits on a server that says nothing. The
// system counts a thread hung once it has retrieved no message for 5 s (and then fails what a
// screen reader sends with SMTO_ABORTIFHUNG), so an empty queue is still looked at now and then.
TEST(Application, AJobsQuietWaitNeverCountsAsHung) {
  Application app;
  HWND w = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(w);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // Well past the system's 5 s, with nothing in the queue.
  auto wait_quietly = [&](ULONGLONG ms, const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end && !done()) {
      app.HandlePendingMessages();
      Sleep(20);
    }
  };
  wait_quietly(6500, [] { return false; });
  EXPECT_FALSE(IsHungAppWindow(w));

  std::atomic<bool> answered{false}, returned{false};
  std::thread reader([&] {
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    returned = true;
  });
  wait_quietly(10000, [&] { return returned.load(); });
  reader.join();
  EXPECT_TRUE(answered) << "a message sent with SMTO_ABORTIFHUNG was refused";
  DestroyWindow(w);
}

}  // namespace
