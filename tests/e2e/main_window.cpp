#include "e2e/main_window.h"

#include <commctrl.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "e2e/accessible_reader.h"

namespace e2e {
namespace {

constexpr UINT kSendTimeoutMs = 30000;

struct Place {
  Control parent;  // Panel1 or MainStatusBar; the window itself for those two
  RECT rect;       // left, top, right, bottom at 96 dpi
};

constexpr RECT Rect(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// The designed places of the controls the flows use.
Place PlaceOf(Control c) {
  switch (c) {
    case Control::MainStatusBar: return {c, Rect(0, 270, 556, 19)};
    case Control::Panel1: return {c, Rect(0, 0, 556, 270)};
    case Control::StopButton: return {Control::MainStatusBar, Rect(410, 2, 20, 17)};
    case Control::StartAdvToolButton: return {Control::Panel1, Rect(409, 169, 112, 19)};
    case Control::OpenLabel: return {Control::Panel1, Rect(473, 92, 41, 13)};
    case Control::SiteLabel: return {Control::Panel1, Rect(302, 18, 155, 13)};
    case Control::PartnerLink: return {Control::Panel1, Rect(281, 34, 201, 13)};
    case Control::LinkAdvEdit: return {Control::Panel1, Rect(56, 169, 344, 19)};
    case Control::ExampleMemo: return {Control::Panel1, Rect(98, 155, 220, 14)};
    case Control::SaveAdvDirectoryEdit: return {Control::Panel1, Rect(56, 91, 401, 18)};
    case Control::AviALComboBox: return {Control::Panel1, Rect(57, 116, 145, 21)};
    case Control::ProxyALCheckBox: return {Control::Panel1, Rect(15, 209, 112, 17)};
    case Control::ServerALEdit: return {Control::Panel1, Rect(60, 240, 166, 19)};
    case Control::PortALEdit: return {Control::Panel1, Rect(264, 240, 41, 19)};
  }
  throw std::logic_error("unknown control");
}

RECT RectInParent(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

std::string ClassOf(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string WindowText(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length)) return {};
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                      kSendTimeoutMs, &got);
  text.resize(got);
  return text;
}

HWND ChildAt(HWND parent, const RECT& want) {
  const POINT centre{(want.left + want.right) / 2, (want.top + want.bottom) / 2};
  HWND best = nullptr;
  long best_score = 0;
  bool best_visible = false;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const RECT r = RectInParent(c, parent);
    if (!Contains(r, centre)) continue;
    const bool visible = IsWindowVisible(c) != FALSE;
    const long score = std::labs(r.left - want.left) + std::labs(r.top - want.top) +
                       std::labs(r.right - want.right) + std::labs(r.bottom - want.bottom);
    if (!best || (visible && !best_visible) || (visible == best_visible && score < best_score)) {
      best = c;
      best_score = score;
      best_visible = visible;
    }
  }
  return best;
}

MainWindow::MainWindow(const Program& program) : program_(program) {
  HDC dc = GetDC(nullptr);
  dpi_ = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  if (dpi_ <= 0) dpi_ = 96;
}

MainWindow::~MainWindow() = default;

HWND MainWindow::Find(Control control) const {
  const HWND found = At(control);
  if (!found)
    throw std::runtime_error("no control at the designed place of control #" +
                             std::to_string(static_cast<int>(control)));
  return found;
}

bool MainWindow::StatusBarDocked() const { return At(Control::MainStatusBar) != nullptr; }

HWND MainWindow::At(Control control) const {
  const Place place = PlaceOf(control);
  RECT want{Scale(place.rect.left), Scale(place.rect.top), Scale(place.rect.right), Scale(place.rect.bottom)};
  HWND parent = hwnd();
  if (control == Control::MainStatusBar) {
    // Docked at the bottom: it moves with the window's height.
    const int h = want.bottom - want.top;
    want.bottom = ClientHeight();
    want.top = want.bottom - h;
  } else if (place.parent != control) {
    parent = At(place.parent);
    if (!parent) return nullptr;
  }
  if (control == Control::StopButton) {
    // Its panel moves to give the transfer text the room it needs in the bar's font: the same
    // distance into the panel after the progress bar.
    const std::vector<int> edges = PanelEdges();
    const int shift = edges.at(1) - Scale(400);
    OffsetRect(&want, shift, 0);
  }
  return ChildAt(parent, want);
}

LRESULT MainWindow::Send(HWND target, UINT msg, WPARAM wp, LPARAM lp) const {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(target, msg, wp, lp, SMTO_NORMAL, kSendTimeoutMs, &result))
    throw std::runtime_error("the program did not answer message " + std::to_string(msg));
  return static_cast<LRESULT>(result);
}

std::string MainWindow::Caption() const { return WindowText(hwnd()); }

int MainWindow::ClientHeight() const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  return r.bottom;
}

int MainWindow::ClientWidth() const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  return r.right;
}

std::string MainWindow::Text(Control control) const { return WindowText(Find(control)); }

void MainWindow::SetText(Control control, const std::string& text) const {
  Send(Find(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool MainWindow::Enabled(Control control) const { return IsWindowEnabled(Find(control)) != FALSE; }

bool MainWindow::Checked(Control control) const { return Send(Find(control), BM_GETCHECK) == BST_CHECKED; }

int MainWindow::FormatIndex() const { return static_cast<int>(Send(Find(Control::AviALComboBox), CB_GETCURSEL)); }

void MainWindow::SetFormat(int index) const { Send(Find(Control::AviALComboBox), CB_SETCURSEL, index); }

void MainWindow::Click(Control control) const { PostMessageA(Find(control), BM_CLICK, 0, 0); }

void MainWindow::MouseClick(Control control) const {
  HWND target = Find(control);
  RECT r{};
  GetClientRect(target, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessageA(target, WM_MOUSEMOVE, 0, at);
  PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(target, WM_LBUTTONUP, 0, at);
}

int MainWindow::VisibleAt(int x, int y) const {
  HWND panel = Find(Control::Panel1);
  const POINT p{Scale(x), Scale(y)};
  int n = 0;
  for (HWND c = GetWindow(panel, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && Contains(RectInParent(c, panel), p)) ++n;
  return n;
}

// The panels are read through the status bar's accessible object, whose answers COM carries
// across: SB_GETTEXT and SB_GETPARTS write through a pointer into the program's memory, which
// another process cannot read when the program runs emulated (the 32-bit build under qemu).
// The object is kept, as a screen reader keeps it: each new one costs the program a thread that
// serves it and then ends, and under emulation that churn at every poll is what ends programs.
const Reader& MainWindow::Bar() const {
  const HWND bar = Find(Control::MainStatusBar);
  if (!bar_ || bar_->hwnd() != bar || !bar_->ok()) bar_ = std::make_unique<Reader>(bar);
  return *bar_;
}

std::vector<int> MainWindow::PanelEdges() const {
  const Reader& reader = Bar();
  const HWND bar = reader.hwnd();
  std::vector<int> edges;
  for (long i = 1; i <= reader.ChildCount(); ++i) {
    const std::optional<RECT> place = reader.Location(i);
    if (!place) throw std::runtime_error("status panel " + std::to_string(i - 1) + " has no place");
    POINT right{place->right, place->top};
    ScreenToClient(bar, &right);
    edges.push_back(right.x);
  }
  return edges;
}

std::string MainWindow::PanelText(int index) const {
  // The object comes through the program's own queue: under emulation one ask in a busy moment
  // can go unanswered, so a few asks within a bound are tried before the bar counts as having none.
  const ULONGLONG give_up = GetTickCount64() + 5000;
  for (;;) {
    if (std::optional<std::string> name = Bar().Name(index + 1)) return *name;
    bar_.reset();
    if (GetTickCount64() >= give_up) throw std::runtime_error("the status bar has no accessible object");
    Sleep(50);
  }
}

int MainWindow::ProgressPercent() const {
  const std::string t = PanelText(1);
  if (t.empty() || t.back() != '%') return -1;
  return std::atoi(t.c_str());
}

bool MainWindow::Idle() const { return Enabled(Control::StartAdvToolButton) && !Enabled(Control::StopButton); }
bool MainWindow::Converting() const {
  return Enabled(Control::StartAdvToolButton) && Enabled(Control::StopButton);
}

bool MainWindow::Answers(int timeout_ms) const {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout_ms), &ignored) != 0;
}

}  // namespace e2e
