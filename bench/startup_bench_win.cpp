// Start-up to the first complete paint, of the real main window (made and shown as WinMain does it)
// or of a minimal Win32 window (one class, one window, one painted text). Both are in this one
// program, after the same application set-up (COM, the common controls, the manifest), so the
// loader and the imports cost them the same and the difference is the window's own. Prints, once
// nothing the window shows is left to paint:
//   painted_at=SECONDS own=SECONDS
// (painted_at on the system clock, seconds since 1970, for the caller who started the process;
// own, since the process was created.) Used by scripts/bench_window.sh.
//   startup_bench window|minimal
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "main/main_form.h"
#include "platform/ui/application.h"

namespace {

double Seconds(FILETIME t) {
  // 100 ns units since 1601; 11644473600 s from then to 1970.
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7 - 11644473600.0;
}

LRESULT CALLBACK MinimalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      TextOutA(dc, 10, 10, "Quelbrook", 9);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND ShowMinimalWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MinimalProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "MinimalWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Quelbrook", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              564, 323, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

// Handles messages until none waits and no window of the thread has anything left to paint.
void PaintEverything() {
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if ((HIWORD(GetQueueStatus(QS_ALLINPUT)) & (QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
  if (argc < 2 || (!window && std::strcmp(argv[1], "minimal") != 0)) {
    std::fprintf(stderr, "usage: startup_bench window|minimal\n");
    return 2;
  }
  Application app;
  app.SetTitle(kApplicationTitle);
  std::unique_ptr<T_mainForm> form;
  if (window) {
    form = std::make_unique<T_mainForm>(app, MakeRealFormServices());
    form->Show(SW_SHOWNORMAL);
  } else {
    ShowMinimalWindow();
  }
  PaintEverything();
  FILETIME now, created, exited, kernel, user;
  GetSystemTimePreciseAsFileTime(&now);
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  std::printf("painted_at=%.6f own=%.6f\n", Seconds(now), Seconds(now) - Seconds(created));
  return 0;
}
