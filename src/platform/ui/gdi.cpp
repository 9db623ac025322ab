#include "platform/ui/gdi.h"

#include <algorithm>

namespace ui {

namespace {
// The thread's shared paint buffer, and whether a paint is using it.
thread_local BackBuffer shared_buffer;
thread_local bool shared_buffer_busy = false;
}  // namespace

DoubleBuffer::DoubleBuffer(HDC target, const RECT& area) : target_(target), area_(area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  if (!shared_buffer_busy) {
    memory_ = shared_buffer.AtLeast(target, {w, h});
    shared_ = memory_ != nullptr;
  }
  if (!memory_) {
    memory_ = CreateCompatibleDC(target);
    if (!memory_) return;
    bitmap_ = CreateCompatibleBitmap(target, w, h);
    if (!bitmap_) {
      DeleteDC(memory_);
      memory_ = nullptr;
      return;
    }
    old_bitmap_ = SelectObject(memory_, bitmap_);
  }
  if (shared_) shared_buffer_busy = true;
  saved_ = SaveDC(memory_);
  SetViewportOrgEx(memory_, -area.left, -area.top, nullptr);
}

DoubleBuffer::~DoubleBuffer() {
  if (!memory_) return;
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, memory_, area_.left,
         area_.top, SRCCOPY);
  if (saved_) RestoreDC(memory_, saved_);
  if (shared_) {
    shared_buffer_busy = false;
    return;
  }
  SelectObject(memory_, old_bitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
}

HDC BackBuffer::For(HDC target, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  if (memory_ && size.cx == size_.cx && size.cy == size_.cy) return memory_;
  Release();
  memory_ = CreateCompatibleDC(target);
  if (!memory_) return nullptr;
  bitmap_ = Bitmap(CreateCompatibleBitmap(target, size.cx, size.cy));
  if (!bitmap_) {
    Release();
    return nullptr;
  }
  old_bitmap_ = SelectObject(memory_, bitmap_.get());
  size_ = size;
  return memory_;
}

HDC BackBuffer::AtLeast(HDC target, SIZE size) {
  if (memory_ && size.cx <= size_.cx && size.cy <= size_.cy) return memory_;
  return For(target, {std::max(size.cx, size_.cx), std::max(size.cy, size_.cy)});
}

void BackBuffer::Release() {
  if (!memory_) return;
  if (old_bitmap_) SelectObject(memory_, old_bitmap_);
  old_bitmap_ = nullptr;
  DeleteDC(memory_);
  memory_ = nullptr;
  bitmap_ = Bitmap();
  size_ = {};
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  // ExtTextOut with an opaque rectangle fills without making a brush.
  const COLORREF old = SetBkColor(dc, color);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void FrameColor(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillColor(dc, {r.left, r.top, r.right, r.top + 1}, color);
  FillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillColor(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
  FillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

namespace {
BYTE Mix(BYTE a, BYTE b, int step, int steps) {
  return static_cast<BYTE>(a + (static_cast<int>(b) - a) * step / std::max(steps, 1));
}
}  // namespace

void VerticalGradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
  const int h = r.bottom - r.top;
  for (int y = 0; y < h; ++y) {
    const COLORREF c = RGB(Mix(GetRValue(top), GetRValue(bottom), y, h - 1),
                           Mix(GetGValue(top), GetGValue(bottom), y, h - 1),
                           Mix(GetBValue(top), GetBValue(bottom), y, h - 1));
    FillColor(dc, {r.left, r.top + y, r.right, r.top + y + 1}, c);
  }
}

Bitmap LoadBitmapResource(HINSTANCE module, int id) {
  return Bitmap(static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  const SIZE size = BitmapSize(bitmap);
  DrawBitmapStretched(dc, bitmap, {x, y, x + size.cx, y + size.cy});
}

void DrawBitmapStretched(HDC dc, HBITMAP bitmap, const RECT& dest) {
  const SIZE size = BitmapSize(bitmap);
  if (!size.cx || !size.cy) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  {
    SelectedObject selected(source, bitmap);
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    if (w == size.cx && h == size.cy) {
      BitBlt(dc, dest.left, dest.top, w, h, source, 0, 0, SRCCOPY);
    } else {
      const int old_mode = SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, dest.left, dest.top, w, h, source, 0, 0, size.cx, size.cy, SRCCOPY);
      SetStretchBltMode(dc, old_mode);
    }
  }
  DeleteDC(source);
}

}  // namespace ui
