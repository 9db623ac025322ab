#pragma once
// A visible top-level window to put one control in, and ways to read back its pixels: through
// WM_PRINTCLIENT into a memory bitmap (what the control's own Paint draws) and from the screen
// (what the user sees, borders included).
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/status_bar.h"

namespace controls_test {

// The status bar's four panels at their designed widths (no padding, none widened).
inline std::vector<ui::StatusPanelParams> DesignedPanels() {
  auto panel = [](ui::PanelStyle style, int width, ui::PanelAlign align, std::string text) {
    ui::StatusPanelParams p;
    p.style = style;
    p.width = width;
    p.align = align;
    p.text = std::move(text);
    return p;
  };
  return {panel(ui::PanelStyle::RichText, 100, ui::PanelAlign::Left, "Version"),
          panel(ui::PanelStyle::Progress, 300, ui::PanelAlign::Centre, "Progress"),
          panel(ui::PanelStyle::Owner, 40, ui::PanelAlign::Right, "  "),
          panel(ui::PanelStyle::Text, 10, ui::PanelAlign::Left, "")};
}

// Handles what waits in the queue (paints, timers), so the screen catches up.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The host window, made once for the whole run: tearing a top-level window down under Wine
// without a window manager waits for the X server, so each test reuses it. Each Host object puts
// it back on the screen at the designed client size.
class Host {
 public:
  explicit Host(int width = 556, int height = 289) {
    static HWND shared = Make(width, height);
    hwnd_ = shared;
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    SetWindowPos(hwnd_, HWND_TOPMOST, 20, 20, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd_);
    Pump();
  }
  // Below every other window, out of the way of other suites' windows (lowered, not hidden or
  // moved off the screen: those wait for the X server too).
  ~Host() {
    SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  static HWND Make(int width, int height) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExA(GetModuleHandleA(nullptr), "QbControlsTestHost", &wc)) {
      wc = {};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = HostProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
      wc.lpszClassName = "QbControlsTestHost";
      RegisterClassExA(&wc);
    }
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    return CreateWindowExA(WS_EX_TOPMOST, "QbControlsTestHost", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20,
                           20, r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  HWND hwnd_ = nullptr;
};

// Pumps until `done` or about `ms` milliseconds have passed.
template <class F>
bool PumpUntil(F done, int ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(ms)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// A control's client area as painted into a memory bitmap by WM_PRINTCLIENT, or with `whole` the
// whole window, borders included, as PrintWindow (WM_PRINT) gives it.
class Printed {
 public:
  explicit Printed(HWND hwnd, bool whole = false) {
    RECT r;
    if (whole) {
      GetWindowRect(hwnd, &r);
      OffsetRect(&r, -r.left, -r.top);
    } else {
      GetClientRect(hwnd, &r);
    }
    width_ = r.right;
    height_ = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (whole)
      PrintWindow(hwnd, dc, 0);
    else
      SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  COLORREF at(int x, int y) const {
    const uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
    return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // How many pixels inside [left, right) x [top, bottom) have this colour.
  int Count(COLORREF c, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// A pixel of the window as it is on the screen (x, y relative to the window's top-left corner).
inline COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  HDC dc = GetWindowDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

// Colours within a small distance of each other (gradients end within a step of their colour).
inline bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) <= tolerance && d(GetGValue(a), GetGValue(b)) <= tolerance &&
         d(GetBValue(a), GetBValue(b)) <= tolerance;
}

}  // namespace controls_test
