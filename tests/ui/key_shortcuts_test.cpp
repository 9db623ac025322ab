// The shortcuts' window property: gone before the window is, whichever of the two goes first, so
// no string atom stays behind with a destroyed window.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/key_shortcuts.h"

namespace {

int g_properties_at_end = -1;

BOOL CALLBACK CountProperty(HWND, LPSTR, HANDLE, ULONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int PropertiesOf(HWND window) {
  int count = 0;
  EnumPropsExA(window, CountProperty, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The window's own procedure sees its last message after every subclass has.
LRESULT CALLBACK WatchedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) g_properties_at_end = PropertiesOf(hwnd);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Message-only: nothing to show, so making and destroying it costs nothing under Wine.
HWND MakeWatched() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WatchedProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QbShortcutsWatched";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "QbShortcutsWatched", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

TEST(KeyShortcuts, TheWindowPropertyGoesBeforeTheWindowDoes) {
  HWND window = MakeWatched();
  ASSERT_TRUE(window);
  const int before = PropertiesOf(window);
  ui::KeyShortcuts shortcuts;
  shortcuts.Attach(window, {{'S', true, window}});
  EXPECT_EQ(PropertiesOf(window), before + 1);
  g_properties_at_end = -1;
  DestroyWindow(window);
  EXPECT_EQ(g_properties_at_end, before) << "the property outlived the window";
  // The shortcuts object outlives its window safely.
}

TEST(KeyShortcuts, ShortcutsThatGoFirstTakeTheirPropertyAndLeaveTheWindowWorking) {
  HWND window = MakeWatched();
  ASSERT_TRUE(window);
  const int before = PropertiesOf(window);
  auto shortcuts = std::make_unique<ui::KeyShortcuts>();
  shortcuts->Attach(window, {{VK_ESCAPE, false, window}});
  shortcuts->Attach(window, {{'S', true, window}});  // again: replaced, not added
  EXPECT_EQ(PropertiesOf(window), before + 1);
  shortcuts.reset();
  EXPECT_EQ(PropertiesOf(window), before);
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 0);  // no subclass left pointing at the object
  g_properties_at_end = -1;
  DestroyWindow(window);
  EXPECT_EQ(g_properties_at_end, before);
}

}  // namespace
