#pragma once
// The status bar with panels (a subclassed msctls_statusbar32, so the system keeps the size grip's
// hit test and other programs find the kind they know): button face, lowered panels, all drawn by
// us. Panel styles: rich text (drawn inset), a progress bar in colour bands with "N%" centred,
// owner (nothing drawn: a child control lives there), plain text. The bar keeps every panel's text
// and place itself, so an update is one cheap paint; the standard read messages (SB_GETTEXT,
// SB_GETTEXTLENGTH) answer from what it keeps, the progress panel as "N%" ("" while it moves).
// A panel's text may come with shorter forms: the first form that fits its room is drawn. A new
// font (WM_SETFONT) settles the panels' widths anew. The panels share one tooltip (the progress panel's tip is also its accessible description).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/accessible.h"
#include "platform/ui/gdi.h"
#include "platform/ui/subclassed_control.h"
#include "platform/ui/tooltip.h"

namespace ui {

enum class PanelStyle { RichText, Progress, Owner, Text };
enum class PanelAlign { Left, Centre, Right };

struct StatusPanelParams {
  PanelStyle style = PanelStyle::Text;
  int width = 50;  // already scaled; the last panel runs to the end of the bar whatever its width
  PanelAlign align = PanelAlign::Left;
  std::string text;
  // Drawn and read before every text of the panel, setting it off from the edge ("  ").
  std::string padding;
  // The longest text the panel must show whole (after its padding): the panel is made wide
  // enough for it in the bar's font, and the panel that yields gives the room.
  std::string longest;
  bool yields = false;  // gives room to a panel that needs more (never below half its width)
};

struct StatusBarParams {
  int height = 19;  // already scaled
  std::vector<StatusPanelParams> panels;
  HFONT font = nullptr;   // not owned; nullptr: the system's status-bar font
  int richInset = 2;      // already scaled: rich text starts this far in from the panel's left and top
  COLORREF progressTextColor = RGB(255, 0, 0);
  bool sizeGrip = true;
};

// The right edges the system bar is given: running sums of the widths, -1 (to the end) for the last.
std::vector<int> PanelRightEdges(const std::vector<int>& widths);

class StatusBar : public SubclassedControl, public AccessibleControl {
 public:
  // Created at the bottom of the parent, full width; the panels' widths are settled then, for the
  // parent's width at that time.
  bool Create(HWND parent, const StatusBarParams& params);
  // Back to the bottom of the parent at full width (call on the parent's WM_SIZE).
  void DockBottom();

  int PanelCount() const { return static_cast<int>(params_.panels.size()); }
  // The text, and shorter forms drawn in its place when it does not fit (each after the padding).
  void SetPanelText(int index, const std::string& text, std::vector<std::string> shorter = {});
  // As read from outside: the padding and the text (the progress panel: "N%", "" while moving).
  std::string PanelText(int index) const;
  // The panels' widths as settled at creation (already scaled).
  std::vector<int> PanelWidths() const;
  // In the bar's client pixels: a panel starts a border's width after the previous right edge;
  // the last runs to the bar's end.
  RECT PanelRect(int index) const;
  // Where a panel's text is drawn: inside its bevel, less the size grip over the last.
  RECT TextRoom(int index) const;
  // The form of the panel's text that is drawn now (with its padding), or the progress panel's
  // caption.
  std::string DrawnText(int index) const;
  // A child control made on the bar at its designed place: moved with the panel it lies in, should
  // the panel have moved when the widths were settled (and again whenever they are).
  void Host(HWND child);

  // The progress panel (the first of progress style); its minimum is 0.
  void SetProgressPosition(int position);
  int ProgressPosition() const { return position_; }
  void SetProgressMax(int max);
  int ProgressMax() const { return max_; }
  // A moving bar without a figure, for work of unknown length; a position set meanwhile shows
  // once it is off.
  void SetProgressMoving(bool moving);
  bool ProgressMoving() const { return moving_; }
  // What the bar says in the middle, in its place of "N%", longest form first (the first that fits
  // is drawn); none: "N%".
  void SetProgressCaption(std::vector<std::string> forms);
  // What the progress panel's tooltip and accessible description say, asked each time they are
  // shown or read ("" shows no tooltip).
  void SetProgressTip(std::function<std::string()> tip) { tip_ = std::move(tip); }
  std::string ProgressTip() const { return tip_ ? tip_() : std::string(); }
  // Shows the tooltip's text anew when it is up.
  void UpdateProgressTip() { tips_.Update(); }
  // The one tooltip of the bar and the controls on it.
  Tooltip& Tips() { return tips_; }

  // Draws what changed now, before returning (nothing when nothing changed).
  void Repaint();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;  // docks on WM_SIZE

 private:
  struct Panel {
    StatusPanelParams params;
    std::vector<std::string> forms;  // the text first, then its shorter forms
    RECT rect{};
    int shift = 0;  // how far it moved from its designed place when the widths were settled
  };
  // From the designed widths, for the bar's font: the hosted children move with their panels.
  void SettleWidths();
  void PlacePanels();
  void Paint(HDC dc, const RECT& dirty);
  void PaintPanel(HDC dc, int index);
  void PaintProgress(HDC dc, const RECT& r);
  std::string FittingForm(HDC dc, const std::vector<std::string>& forms, const std::string& padding,
                          int room) const;
  std::string Caption(HDC dc, const RECT& room) const;
  int ProgressIndex() const { return progress_index_; }
  void InvalidatePanel(int index);
  std::optional<LRESULT> AnswerRead(UINT msg, WPARAM wp, LPARAM lp) const;
  HFONT PanelFont() const { return params_.font ? params_.font : own_font_.get(); }

  StatusBarParams params_;
  std::vector<int> designed_widths_;
  std::vector<Panel> panels_;
  struct Hosted {
    HWND window;
    int panel;
  };
  std::vector<Hosted> hosted_;
  int progress_index_ = -1;
  RECT client_{};
  Font own_font_;
  Font bold_font_;
  BackBuffer back_;
  int position_ = 0;
  int max_ = 100;
  bool moving_ = false;
  int moving_step_ = 0;
  std::vector<std::string> caption_;
  std::function<std::string()> tip_;
  Tooltip tips_;
  UINT_PTR progress_tool_ = 0;
};

}  // namespace ui
