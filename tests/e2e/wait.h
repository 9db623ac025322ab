#pragma once
// Polling with a generous time-out: under Wine on busy cores every step may take a while, so the
// driver waits for a state instead of sleeping a fixed time.
#include <windows.h>

namespace e2e {

inline constexpr int kLongWaitMs = 30000;

template <class Condition>
bool WaitUntil(Condition condition, int timeout_ms = kLongWaitMs, int step_ms = 20) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(static_cast<DWORD>(step_ms));
  }
}

}  // namespace e2e
