#pragma once
// The two ways a control kind owns its window: a window class of our own (CustomWindow), or a
// system control whose procedure we subclass (SubclassedControl). Both build on WindowHandle, send
// every message through its one path and keep exceptions out of user32: what leaves a handler goes
// to the error report.
#include <windows.h>

#include <exception>
#include <functional>
#include <optional>

#include "platform/ui/gdi.h"
#include "platform/ui/window_handle.h"

namespace ui {

// Where an exception that reached a window procedure is reported (the application object installs
// its standard error report here); without one it is dropped. Never throws.
void SetErrorReporter(std::function<void(const std::exception&)> reporter);
void ReportError(const std::exception& error) noexcept;
// Inside a catch block: reports the exception being handled ("Unknown error" for one that is no
// std::exception).
void ReportCurrentException() noexcept;
// The one catch at a window-procedure boundary: f's result, or `fallback` after its exception has
// gone to the error report.
template <class R, class F>
R CallReporting(R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    ReportCurrentException();
    return fallback;
  }
}
// Runs f, reporting any exception; for callbacks such as onClick.
void Guarded(const std::function<void()>& f) noexcept;

// Moves a top-level window to the middle of the screen, keeping its size.
void CentreOnScreen(HWND window);

// Flicker-free painting of a window that draws all of its client area: WM_ERASEBKGND is swallowed,
// WM_PAINT draws through a DoubleBuffer over the dirty part, WM_PRINTCLIENT straight into the DC it
// brings. paint(dc, client, dirty). Nothing for any other message.
template <class PaintFn>
std::optional<LRESULT> HandlePaint(HWND hwnd, UINT msg, WPARAM wp, PaintFn&& paint) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope scope(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      DoubleBuffer buffer(scope.dc(), scope.dirty());
      paint(buffer.dc(), client, scope.dirty());
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(hwnd, &client);
      paint(reinterpret_cast<HDC>(wp), client, client);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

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

// A modal dialog of the system's dialog class made from an in-memory template: `this` is stored on
// WM_INITDIALOG, every message goes to HandleDialogMessage, and what it throws goes to the error
// report (the message then counts as not handled).
class ModalDialog {
 public:
  ModalDialog() = default;
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

 protected:
  // DialogBoxIndirectParam's result: what EndDialog was given, or -1 when the dialog could not be made.
  INT_PTR RunModal(HWND owner, const DLGTEMPLATE* dialog_template);
  virtual INT_PTR HandleDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) = 0;

 private:
  static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
};

// A system control (EDIT, COMBOBOX, msctls_statusbar32 ...) subclassed for its looks and keys. Its
// parent is subclassed too, so that the notifications and colour questions the system control sends
// to its parent (WM_COMMAND, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM) reach HandleParentMessage
// without the parent's help. The parent's WM_SIZE is shown to it as well (and always passed on).
// The control's own messages go to Dispatch (so to HandleMessage).
class SubclassedControl : public WindowHandle {
 public:
  SubclassedControl() = default;
  ~SubclassedControl() override;

  int id() const { return id_; }

 protected:
  // id 0: a unique one is chosen.
  bool CreateSubclassed(const char* class_name, DWORD ex_style, DWORD style, HWND parent, const RECT& rect,
                        const char* text, int id = 0);
  // Default: the system control's own procedure.
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A message the control sent to its parent; return true with *result set to answer it.
  virtual bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp) const;

 private:
  static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Detach();
  HWND parent_ = nullptr;
  int id_ = 0;
};

}  // namespace ui
