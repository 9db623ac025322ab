// The job's error box stands centred on the screen even when its owner does not.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "main/centred_message_box.h"
#include "platform/ui/window_text.h"
#include "tests/support/loop_deadline.h"

namespace {

bool g_centred = false;
std::string g_caption;

// Timer callback that polls for the box. Until a visible window of the system dialog class
// "#32770" exists on this thread, it returns and waits for the next tick. Then it stops the timer,
// checks that the box's centre lies within one pixel of the screen's, keeps the caption, and posts
// IDOK so the modal call returns.
void CALLBACK CheckAndClose(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        char name[32] = {};
        GetClassNameA(w, name, sizeof(name));
        if (IsWindowVisible(w) && std::string(name) == "#32770") {
          *reinterpret_cast<HWND*>(lp) = w;
          // FALSE ends the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, id);
  RECT r;
  GetWindowRect(box, &r);
  g_centred = std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1 &&
              std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1;
  g_caption = ui::WindowText(box);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(CentredMessageBox, StandsInTheMiddleOfTheScreen) {
  // An owner in the top-left corner would draw the box there.
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 80, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  // A thread timer with no window also fires inside the message box's own modal loop, which is
  // what lets the callback run while CentredMessageBox blocks.
  SetTimer(nullptr, 0, 50, CheckAndClose);
  LoopDeadline deadline;
  EXPECT_EQ(CentredMessageBox(owner, "No video to download", "Error", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_FALSE(deadline.fired()) << "the box was never found";
  EXPECT_TRUE(g_centred);
  EXPECT_EQ(g_caption, "Error");
  DestroyWindow(owner);
}

}  // namespace
