// The taskbar button as a progress display: every state on a live window, on no window and on a
// window that is gone, with or without the system's taskbar progress, changes nothing else and
// never fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>

#include "platform/win32/taskbar_progress.h"

namespace {

TEST(TaskbarProgress, EveryStateIsSafeWhereverTheSystemOffersItOrNot) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    HWND window = CreateWindowExA(0, "STATIC", "taskbar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 50, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(window);
    TaskbarProgress progress;
    std::cout << "taskbar progress offered: " << (progress.Available() ? "yes" : "no") << "\n";
    const struct {
      TBPFLAG state;
      int percent;
    } steps[] = {{TBPF_INDETERMINATE, 0}, {TBPF_NORMAL, 0},   {TBPF_NORMAL, 50},    {TBPF_NORMAL, 50},
                 {TBPF_NORMAL, 250},      {TBPF_ERROR, 100},  {TBPF_NOPROGRESS, 0}, {TBPF_NORMAL, -3}};
    for (const auto& step : steps) progress.Show(window, step.state, step.percent);
    progress.Show(nullptr, TBPF_NORMAL, 10);
    DestroyWindow(window);
    progress.Show(window, TBPF_NORMAL, 20);
    EXPECT_FALSE(IsWindow(window));
  }
  CoUninitialize();
}

}  // namespace
