#pragma once
// The two ways a control kind owns its window: a window class of our own (CustomWindow), or a
// system control whose procedure we subclass (SubclassedControl). Both forward every message to
// a member and keep exceptions out of user32: what leaves a handler goes to the error report.
#include <windows.h>

#include <exception>
#include <functional>
#include <optional>

namespace ui {

// Where an exception that reached a window procedure is reported (the application object installs
// its standard error report here); without one it is dropped. Never throws.
void SetErrorReporter(std::function<void(const std::exception&)> reporter);
void ReportError(const std::exception& error) noexcept;
// Runs f, reporting any exception; for callbacks such as onClick.
void Guarded(const std::function<void()>& f) noexcept;

// A window of a class of our own. The object owns the window: it is destroyed with it.
class CustomWindow {
 public:
  CustomWindow() = default;
  virtual ~CustomWindow();
  CustomWindow(const CustomWindow&) = delete;
  CustomWindow& operator=(const CustomWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void SetEnabled(bool enabled) const { EnableWindow(hwnd_, enabled); }
  bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void SetVisible(bool visible) const { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
  bool Visible() const { return (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

 protected:
  // Registers the class on first use (CS_DBLCLKS off; no background brush: we paint it all).
  bool CreateCustom(const char* className, DWORD exStyle, DWORD style, HWND parent, const RECT& rect,
                    const char* text, HCURSOR cursor = nullptr);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Draws the whole client area; called for WM_PAINT (through a DoubleBuffer) and WM_PRINTCLIENT.
  virtual void Paint(HDC dc, const RECT& client);
  void Invalidate() const;
  // For a kind that paints its window text in `font`: WM_SETTEXT repaints and WM_GETFONT answers
  // the font. Nothing for any other message.
  std::optional<LRESULT> HandleTextMessage(UINT msg, WPARAM wp, LPARAM lp, HFONT font);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

// A system control (EDIT, COMBOBOX, msctls_statusbar32 ...) subclassed for its looks and keys. Its
// parent is subclassed too, so that the notifications and colour questions the system control sends
// to its parent (WM_COMMAND, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM) reach HandleParentMessage
// without the parent's help. The parent's WM_SIZE is shown to it as well (and always passed on).
class SubclassedControl {
 public:
  SubclassedControl() = default;
  virtual ~SubclassedControl();
  SubclassedControl(const SubclassedControl&) = delete;
  SubclassedControl& operator=(const SubclassedControl&) = delete;

  HWND hwnd() const { return hwnd_; }
  int id() const { return id_; }
  void SetEnabled(bool enabled) const { EnableWindow(hwnd_, enabled); }
  bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void SetVisible(bool visible) const { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
  bool Visible() const { return (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

 protected:
  // id 0: a unique one is chosen.
  bool CreateSubclassed(const char* className, DWORD exStyle, DWORD style, HWND parent, const RECT& rect,
                        const char* text, int id = 0);
  // Default: the system control's own procedure.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // A message the control sent to its parent; return true with *result set to answer it.
  virtual bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp) const;

 private:
  static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Detach();
  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
  int id_ = 0;
};

}  // namespace ui
