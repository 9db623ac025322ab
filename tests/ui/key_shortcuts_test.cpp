// The shortcuts are found by their window without touching it (no property, no subclass), only for
// key presses, and go with their object whichever of the two goes first.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/key_shortcuts.h"

namespace {

int g_clicks = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == BM_CLICK) ++g_clicks;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

BOOL CALLBACK CountProperty(HWND, LPSTR, HANDLE, ULONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int PropertiesOf(HWND window) {
  int count = 0;
  EnumPropsExA(window, CountProperty, reinterpret_cast<LPARAM>(&count));
  return count;
}

// A shown top-level window with a child that stands in for the focused control, and a target
// that counts its clicks.
struct Windows {
  Windows() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbShortcutsWindow";
    RegisterClassA(&wc);
    top = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                          wc.hInstance, nullptr);
    focus = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr,
                            wc.hInstance, nullptr);
    target = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 10, 0, 10, 10, top, nullptr,
                             wc.hInstance, nullptr);
  }
  ~Windows() {
    if (IsWindow(top)) DestroyWindow(top);
  }
  MSG Key(UINT message, WPARAM key) const {
    const LPARAM alt = message == WM_SYSKEYDOWN ? (1 << 29) : 0;
    return MSG{focus, message, key, 1 | alt, 0, {0, 0}};
  }
  HWND top, focus, target;
};

TEST(KeyShortcuts, AKeyInAnyControlClicksItsTargetAndOtherMessagesAreLeftAlone) {
  Windows w;
  const int properties = PropertiesOf(w.top);
  ui::KeyShortcuts shortcuts;
  shortcuts.Attach(w.top, {{'S', true, w.target}, {VK_ESCAPE, false, w.target}});
  EXPECT_EQ(PropertiesOf(w.top), properties) << "the window was given a property";
  const struct {
    const char* name;
    UINT message;
    WPARAM key;
    bool handled;
  } cases[] = {
      {"Alt+S", WM_SYSKEYDOWN, 'S', true},
      {"Esc", WM_KEYDOWN, VK_ESCAPE, true},
      {"S without Alt", WM_KEYDOWN, 'S', false},
      {"Alt+Esc", WM_SYSKEYDOWN, VK_ESCAPE, false},
      {"a character", WM_CHAR, 'S', false},
      {"no key at all", WM_PAINT, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_clicks = 0;
    const MSG msg = w.Key(c.message, c.key);
    EXPECT_EQ(ui::HandleKeyShortcut(msg), c.handled);
    EXPECT_EQ(g_clicks, c.handled ? 1 : 0);
  }
}

TEST(KeyShortcuts, ShortcutsGoWithTheirObjectAndOutliveTheirWindowSafely) {
  {
    Windows w;
    auto shortcuts = std::make_unique<ui::KeyShortcuts>();
    shortcuts->Attach(w.top, {{VK_ESCAPE, false, w.focus}});
    shortcuts->Attach(w.top, {{'S', true, w.target}});  // again: replaced, not added
    g_clicks = 0;
    EXPECT_FALSE(ui::HandleKeyShortcut(w.Key(WM_KEYDOWN, VK_ESCAPE)));
    EXPECT_TRUE(ui::HandleKeyShortcut(w.Key(WM_SYSKEYDOWN, 'S')));
    EXPECT_EQ(g_clicks, 1);
    shortcuts.reset();
    EXPECT_FALSE(ui::HandleKeyShortcut(w.Key(WM_SYSKEYDOWN, 'S')));
  }
  // The window goes first; the object, and a key for the window's old handle, are harmless after.
  ui::KeyShortcuts shortcuts;
  MSG late{};
  {
    Windows w;
    shortcuts.Attach(w.top, {{'S', true, w.target}});
    late = w.Key(WM_SYSKEYDOWN, 'S');
  }
  g_clicks = 0;
  EXPECT_FALSE(ui::HandleKeyShortcut(late));
  EXPECT_EQ(g_clicks, 0);
}

}  // namespace
