// T_mainForm, the window itself: making it (or nothing when a step fails), activation and the
// keyboard focus, the docked controls, the heights, closing.
#include "main/main_form.h"

#include <algorithm>
#include <exception>
#include <type_traits>

#include "main/accessible_names.h"
#include "main/shortcuts.h"
#include "platform/error.h"
#include "platform/ui/error_report.h"
#include "platform/ui/painting.h"
#include "platform/ui/taskbar_window.h"

T_mainForm* _mainForm = nullptr;

int RunMainWindow(Application& app, int show_command, FormServices services) {
  std::unique_ptr<T_mainForm> form;
  try {
    form = std::make_unique<T_mainForm>(app, std::move(services));
  } catch (const std::exception& e) {
    ui::ReportError(e);
    return 1;
  }
  form->Show(show_command);
  return app.Run();
}

T_mainForm::T_mainForm(Application& app, FormServices services)
    : app_(app), services_(std::move(services)), scaler_(services_.dpi), job_window_(*this, controls_, end_, app, services_) {
  _mainForm = this;
  try {
    MakeFonts();
    CreateFrame();
    CreateControls();
    BindHandlers();
    NameFieldsByTheirLabels(controls_);
    GiveShortcuts(hwnd(), StartAdvToolButton, StopButton, shortcuts_);
  } catch (...) {
    // Nothing may reach a half-made window: it goes before the error is reported, and without
    // ending the message loop the report needs.
    DestroyNow();
    _mainForm = nullptr;
    throw;
  }
  OnSize();
  app_.SetMainWindow(hwnd());
  downloader_ = services_.make_downloader(job_window_);
  end_.Follow(downloader_->Jobs());
  // A failure in the creation handler is reported; the window lives on.
  ui::Guarded([this] { FormCreate(); });
}

T_mainForm::~T_mainForm() {
  const HWND window = hwnd();
  DestroyNow();  // the window and its controls go while every member is still alive
  if (window && app_.MainWindow() == window) app_.SetMainWindow(nullptr);
  if (_mainForm == this) _mainForm = nullptr;
}

namespace {

template <class Control>
constexpr bool kAccessible = std::is_base_of_v<ui::AccessibleControl, Control>;

template <class Control>
ControlRef RefOf(Control& control) {
  if constexpr (kAccessible<Control>) return {&control, &control};
  return {&control, nullptr};
}

// A field named for screen readers is of a kind they can read.
#define QUELBROOK_CHECK_NAMED(member, kind, ...)                                                     \
  static_assert(DesignedPlace(ControlId::member).named_by == ControlId::Count || kAccessible<ui::kind>, \
                #member " is named by a label but has no side for screen readers");
QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CHECK_NAMED)
#undef QUELBROOK_CHECK_NAMED

}  // namespace

ControlTable T_mainForm::MakeControlTable() {
  ControlTable table;
#define QUELBROOK_CONTROL_REF(member, ...) table[ControlId::member] = RefOf(member);
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CONTROL_REF)
#undef QUELBROOK_CONTROL_REF
  return table;
}

LRESULT T_mainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Panel1 and the status bar cover the client area; what shows between them is white.
  if (const auto r = ui::HandlePaint(hwnd(), msg, wp,
                                     [](HDC dc, const RECT&, const RECT& dirty) { ui::FillColor(dc, dirty, kWhite.rgb); }))
    return *r;
  switch (msg) {
    case WM_ACTIVATE:
      OnActivate(wp);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();  // the system gives a restored window the focus itself: pass it on
      return 0;
    case WM_SIZE:
      OnSize();
      // A restore after a minimise (and the first one after a minimised start) brings the focus
      // back and may run the activation steps.
      if (wp == SIZE_RESTORED && GetActiveWindow() == hwnd()) {
        if (!GetFocus() || GetFocus() == hwnd()) RestoreFocus();
        RunActivationOnce();
      }
      return 0;
    case WM_SYSCOMMAND:
      // Minimised is the taskbar button's state: the window hides behind it.
      if ((wp & 0xFFF0) == SC_MINIMIZE && app_.Minimise()) return 0;
      break;
    case WM_CLOSE:
      if (end_.CloseNow()) DestroyWindow(hwnd());
      return 0;
    case WM_QUERYENDSESSION:
      // A running job would lose its work; the reason shown is the shutdown block's.
      return end_.SessionMayEnd() ? TRUE : FALSE;
    case WM_ENDSESSION:
      end_.SessionEnding(wp != FALSE);
      return 0;
    case WM_DESTROY:
      if (app_.MainWindow() == hwnd()) app_.SetMainWindow(nullptr);
      app_.Quit(0);  // the program ends with its window
      return 0;
    case WM_COMMAND:
      // IsDialogMessage turns Enter and Escape into IDOK/IDCANCEL for the window: neither does
      // anything here, so Enter in the link field starts nothing.
      if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return 0;
      break;
  }
  return DefWindowProcA(hwnd(), msg, wp, lp);
}

void T_mainForm::OnActivate(WPARAM wp) {
  if (LOWORD(wp) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus && IsChild(hwnd(), focus)) focus_ = focus;
    return;
  }
  if (HIWORD(wp)) return;  // minimised: nothing until restored
  RestoreFocus();
  RunActivationOnce();
}

void T_mainForm::RestoreFocus() {
  if (IsIconic(hwnd())) return;
  auto usable = [this](HWND w) {
    return w && IsWindow(w) && IsChild(hwnd(), w) && IsWindowEnabled(w) &&
           (GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE) != 0;
  };
  // The control that had the focus last; the first time, the link field; else the first stop.
  HWND target = usable(focus_) ? focus_ : LinkAdvEdit.hwnd();
  if (!usable(target)) target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
  if (usable(target)) SetFocus(target);
}

void T_mainForm::RunActivationOnce() {
  if (activated_ || IsIconic(hwnd())) return;
  activated_ = true;
  FormActivate();  // what it throws is the standard error report, at the window's boundary
}

void T_mainForm::OnSize() {
  if (!hwnd() || !MainStatusBar.hwnd()) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  if (client.right == 0 && client.bottom == 0) return;  // minimised
  MainStatusBar.DockBottom();
  RECT bar;
  GetWindowRect(MainStatusBar.hwnd(), &bar);
  const int bar_height = bar.bottom - bar.top;
  SetWindowPos(Panel1.hwnd(), nullptr, 0, 0, client.right, std::max<int>(0, client.bottom - bar_height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void T_mainForm::Show(int show_command) {
  // Unless the window starts minimised, the activation steps run now, while it is still hidden:
  // its first paint shows what their run at its first activation would have (the caption, the
  // folder, the partner link, the height), and a window nobody sees changes without repaints or,
  // under Wine, round trips to the display. A step's failure is reported once the window shows,
  // as it would have been over the window being shown.
  std::exception_ptr failed;
  if (!ui::StartsMinimised(show_command)) {
    try {
      RunActivationOnce();
    } catch (...) {
      failed = std::current_exception();
    }
  }
  app_.ShowMainWindow(show_command);
  if (failed) {
    try {
      std::rethrow_exception(failed);
    } catch (...) {
      ui::ReportCurrentException();
    }
  }
}

void T_mainForm::SetClientHeight(int designed) {
  RECT outer{0, 0, 0, scaler_.Scale(designed)};
  AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
  const int height = outer.bottom - outer.top;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (IsIconic(hwnd()) && GetWindowPlacement(hwnd(), &placement)) {
    placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + height;
    placement.showCmd = SW_SHOWMINNOACTIVE;
    SetWindowPlacement(hwnd(), &placement);
    return;
  }
  RECT now;
  GetWindowRect(hwnd(), &now);
  SetWindowPos(hwnd(), nullptr, 0, 0, now.right - now.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
