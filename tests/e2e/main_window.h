#pragma once
// The program's main window seen from outside: each control found by its designed place (96 dpi,
// scaled by the real DPI, in its parent's client area) and worked through the messages its kind
// answers, as a user's tools would.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/program.h"

namespace e2e {

class Reader;

enum class Control {
  MainStatusBar,
  StopButton,
  Panel1,
  StartAdvToolButton,
  OpenLabel,
  SiteLabel,
  PartnerLink,  // the one of the two partner links that shows
  LinkAdvEdit,
  ExampleMemo,
  SaveAdvDirectoryEdit,
  AviALComboBox,
  ProxyALCheckBox,
  ServerALEdit,
  PortALEdit,
};

enum Format { kAvi = 0, kMpeg = 1, kFlv = 2 };

class MainWindow {
 public:
  explicit MainWindow(const Program& program);
  ~MainWindow();

  int Scale(int designed) const { return MulDiv(designed, dpi_, 96); }
  HWND hwnd() const { return program_.window(); }
  // The control at its designed place; fails the test when none is there.
  HWND Find(Control control) const;
  // Whether the status bar lies at the bottom of the client area: the window docks it only after
  // its height has changed.
  bool StatusBarDocked() const;

  std::string Caption() const;
  int ClientHeight() const;
  int ClientWidth() const;

  std::string Text(Control control) const;
  void SetText(Control control, const std::string& text) const;
  bool Enabled(Control control) const;
  bool Checked(Control control) const;
  int FormatIndex() const;
  void SetFormat(int index) const;
  // A click that does not wait for its handler (Start runs the whole job inside its click).
  void Click(Control control) const;
  // The same as a left mouse click at the middle of the control's place.
  void MouseClick(Control control) const;
  // How many visible children of Panel1 cover a point (designed pixels).
  int VisibleAt(int x, int y) const;

  // Status bar panels as a screen reader reads them: right edges in the bar's client pixels (the
  // last one the bar's end) and texts.
  std::vector<int> PanelEdges() const;
  std::string PanelText(int index) const;
  int ProgressPercent() const;  // panel 1 "N%", or -1

  // Whether Start is enabled and Stop disabled.
  bool Idle() const;
  // Whether Start and Stop are both enabled: an encoder runs, and Stop would end it.
  bool Converting() const;
  // Waits until the program answers a sent message (it is inside some message loop).
  bool Answers(int timeout_ms = 30000) const;

 private:
  // The control at its designed place, or nullptr.
  HWND At(Control control) const;
  LRESULT Send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
  // The status bar's accessible object, asked for once and kept while the bar lives.
  const Reader& Bar() const;
  const Program& program_;
  int dpi_;
  mutable std::unique_ptr<Reader> bar_;
};

// The text of another process's control, through WM_GETTEXT.
std::string WindowText(HWND hwnd);
// The window class name of hwnd.
std::string ClassOf(HWND hwnd);
// A child of parent whose rectangle (in parent's client pixels) contains the point, the one
// nearest to want when several do; visible ones first.
HWND ChildAt(HWND parent, const RECT& want);

}  // namespace e2e
