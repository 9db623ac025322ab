// The application object: the error report's text and caption, and pending-message handling
// that never swallows the request to quit.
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

TEST(ErrorReportText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Key not found", "Key not found."},
      {"HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found."},
      {"Version 2", "Version 2."},
      {"Invalid data type for 'language'", "Invalid data type for 'language'"},
      {"Failed to create key \\SOFTWARE\\Velandor\\Quelbrook\\", "Failed to create key \\SOFTWARE\\Velandor\\Quelbrook\\."},
      {"Done.", "Done."},
      {"(x)", "(x)"},
      {"say \"hi\"", "say \"hi\""},
      {"a-", "a-"},
      {"a/", "a/."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

TEST(Application, TheErrorReportIsCaptionedWithTheTitle) {
  Application app;
  app.SetTitle("Quelbrook");
  std::vector<std::pair<std::string, std::string>> shown;
  app.SetErrorReporter([&](const std::string& caption, const std::string& text) { shown.emplace_back(caption, text); });
  app.ShowException(Error("Unable to load version info resource"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Quelbrook");
  EXPECT_EQ(shown[0].second, "Unable to load version info resource.");
}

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
