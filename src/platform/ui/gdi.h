#pragma once
// Owners of GDI and USER handles, so every handle a control makes is released on every path.
// Copies are deleted; moves hand the handle on.
#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace ui {

// One GDI object (font, brush, bitmap, pen), deleted with DeleteObject.
template <class H>
struct GdiObjectTraits {
  using Value = H;
  static Value None() { return nullptr; }
  static void Close(Value object) { DeleteObject(object); }
};
template <class H>
using GdiObject = UniqueHandle<GdiObjectTraits<H>>;

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Bitmap = GdiObject<HBITMAP>;
using Pen = GdiObject<HPEN>;

// A window of our own that no control object owns (a tooltip), destroyed with DestroyWindow.
struct OwnedWindowTraits {
  using Value = HWND;
  static Value None() { return nullptr; }
  static void Close(Value window) { DestroyWindow(window); }
};
using OwnedWindow = UniqueHandle<OwnedWindowTraits>;

// Selects an object into a DC and puts the previous one back when it goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A DC borrowed from a window, given back with ReleaseDC; WindowDC and NonClientDC say which.
class ReleasedDC {
 public:
  ~ReleasedDC() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  ReleasedDC(const ReleasedDC&) = delete;
  ReleasedDC& operator=(const ReleasedDC&) = delete;
  HDC get() const { return dc_; }

 protected:
  ReleasedDC(HWND hwnd, HDC dc) : hwnd_(hwnd), dc_(dc) {}

 private:
  HWND hwnd_;
  HDC dc_;
};

// A window's DC from GetDC (nullptr: the screen).
class WindowDC : public ReleasedDC {
 public:
  explicit WindowDC(HWND hwnd) : ReleasedDC(hwnd, GetDC(hwnd)) {}
};

// The whole window's DC (GetWindowDC), for drawing borders in WM_NCPAINT.
class NonClientDC : public ReleasedDC {
 public:
  explicit NonClientDC(HWND hwnd) : ReleasedDC(hwnd, GetWindowDC(hwnd)) {}
};

// BeginPaint/EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd, &ps_); }
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return ps_.hdc; }
  const RECT& dirty() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
};

// A memory DC for drawing the given rectangle of a target; what is drawn into dc() (in the
// target's coordinates) is copied to the target in one BitBlt when it goes, so the screen never
// shows a half-drawn control. Every window of the thread paints through one buffer kept from
// paint to paint (grown to the largest area asked for), so a paint makes no bitmap; each gets it
// with the DC's default state. A paint within a paint gets a buffer of its own. Falls back to
// drawing directly when memory is short.
class DoubleBuffer {
 public:
  DoubleBuffer(HDC target, const RECT& area);
  ~DoubleBuffer();
  DoubleBuffer(const DoubleBuffer&) = delete;
  DoubleBuffer& operator=(const DoubleBuffer&) = delete;
  HDC dc() const { return memory_ ? memory_ : target_; }

 private:
  HDC target_;
  RECT area_;
  HDC memory_ = nullptr;
  int saved_ = 0;  // the memory DC's state before this paint (SaveDC)
  bool shared_ = false;
  HBITMAP bitmap_ = nullptr;  // a buffer of its own, when not shared
  HGDIOBJ old_bitmap_ = nullptr;
};

// A back buffer kept from one paint to the next, for a control painted many times a second: a
// memory DC with a bitmap of the client's size, made again only when that size changes.
class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer() { Release(); }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;
  // The memory DC (in client coordinates) for a paint of a client of `size` onto `target`;
  // nullptr when memory is short (draw directly then).
  HDC For(HDC target, SIZE size);
  // The same with a bitmap of at least `size`, grown to it when smaller (it never shrinks).
  HDC AtLeast(HDC target, SIZE size);
  void Release();

 private:
  HDC memory_ = nullptr;
  Bitmap bitmap_;
  HGDIOBJ old_bitmap_ = nullptr;
  SIZE size_{};
};

// Drawing helpers the control kinds share.
void FillColor(HDC dc, const RECT& r, COLORREF color);
void FrameColor(HDC dc, const RECT& r, COLORREF color);  // a 1-pixel rectangle outline
// A vertical shade from `top` at the top edge to `bottom` at the bottom edge.
void VerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);
// A 24-bit bitmap resource of the module, as a DIB section (nullptr when missing).
Bitmap LoadBitmapResource(HINSTANCE module, int id);
// Draws a bitmap at (x, y) at its own size, or stretched into `dest`.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);
void DrawBitmapStretched(HDC dc, HBITMAP bitmap, const RECT& dest);
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace ui
