#pragma once
// A control kind or top-level window of a window class of our own. Its messages take the one path
// of WindowHandle, and what a handler throws goes to the error report, never into user32.
#include <windows.h>

#include <optional>

#include "platform/ui/window_handle.h"

namespace ui {

// The window class a CustomWindow registers on first use.
struct WindowClassParams {
  const char* name = nullptr;
  HCURSOR cursor = nullptr;  // nullptr: the arrow
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// A window of a class of our own, a control or a top-level window: `this` is stored on WM_NCCREATE,
// every message goes to Dispatch (so to HandleMessage), and what it throws goes to the error report.
// The object owns the window: it is destroyed with it.
class CustomWindow : public WindowHandle {
 public:
  CustomWindow() = default;
  ~CustomWindow() override;

 protected:
  // Registers the class on first use (CS_DBLCLKS off; no background brush: we paint it all).
  bool CreateCustom(const char* class_name, DWORD ex_style, DWORD style, HWND parent, const RECT& rect,
                    const char* text, HCURSOR cursor = nullptr);
  // A top-level window (no WS_CHILD), owned by `owner` when given.
  bool CreateTopLevel(const WindowClassParams& cls, DWORD ex_style, DWORD style, HWND owner, const RECT& rect,
                      const char* text);
  // Destroys the window now; HandleMessage sees none of its last messages.
  void DestroyNow();
  // Default: paints through Paint, the rest to DefWindowProc.
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // Draws the whole client area; called for WM_PAINT (through a DoubleBuffer) and WM_PRINTCLIENT.
  virtual void Paint(HDC dc, const RECT& client);
  void Invalidate() const;
  // For a kind that paints its window text in `font`: WM_SETTEXT repaints and WM_GETFONT answers
  // the font. Nothing for any other message.
  std::optional<LRESULT> HandleTextMessage(UINT msg, WPARAM wp, LPARAM lp, HFONT font);

 private:
  bool CreateOfClass(const WindowClassParams& cls, DWORD ex_style, DWORD style, HWND parent, const RECT& rect,
                     const char* text);
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace ui
