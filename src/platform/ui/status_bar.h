#pragma once
// The status bar with panels (a subclassed msctls_statusbar32, so the system keeps the parts, the
// size grip and the standard read messages): button face, lowered panels, drawn by us without
// flicker. Panel styles: rich text (drawn inset), a progress bar in colour bands with "N%" centred,
// owner (nothing drawn: a child control lives there), plain text. Every panel's text is kept in the
// system bar, so SB_GETTEXTA / SB_GETTEXTLENGTHA read it; the progress panel reads "N%" ("" while it
// moves without a figure). The progress panel has a tooltip, which is also its accessible description.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/accessible.h"
#include "platform/ui/subclassed_control.h"

namespace ui {

enum class PanelStyle { RichText, Progress, Owner, Text };
enum class PanelAlign { Left, Centre, Right };

struct StatusPanelParams {
  PanelStyle style = PanelStyle::Text;
  int width = 50;  // already scaled; the last panel runs to the end of the bar whatever its width
  PanelAlign align = PanelAlign::Left;
  std::string text;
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
  // Created at the bottom of the parent, full width.
  bool Create(HWND parent, const StatusBarParams& params);
  // Back to the bottom of the parent at full width (call on the parent's WM_SIZE).
  void DockBottom();

  int PanelCount() const { return static_cast<int>(params_.panels.size()); }
  void SetPanelText(int index, const std::string& text);
  std::string PanelText(int index) const;
  void SetPanelWidths(const std::vector<int>& widths);  // already scaled
  // In the bar's client pixels as the system bar lays it out: a panel starts a border's width after
  // the previous right edge.
  RECT PanelRect(int index) const;

  // The progress panel (the first of progress style); its minimum is 0.
  void SetProgressPosition(int position);
  int ProgressPosition() const { return position_; }
  void SetProgressMax(int max);
  int ProgressMax() const { return max_; }
  // A moving bar without a figure, for work of unknown length; a position set meanwhile shows
  // once it is off.
  void SetProgressMoving(bool moving);
  bool ProgressMoving() const { return moving_; }
  // What the progress panel's tooltip and accessible description say, asked each time they are
  // shown or read ("" shows no tooltip).
  void SetProgressTip(std::function<std::string()> tip) { tip_ = std::move(tip); }
  std::string ProgressTip() const { return tip_ ? tip_() : std::string(); }
  // Shows the tooltip's text anew when it is up.
  void UpdateProgressTip();

  // Draws what changed now, before returning (nothing when nothing changed).
  void Repaint();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;  // docks on WM_SIZE

 private:
  // Draws the panels that meet `dirty` (the others keep their pixels).
  void Paint(HDC dc, const RECT& client, const RECT& dirty);
  void PaintPanel(HDC dc, int index, const RECT& r);
  void PaintProgress(HDC dc, const RECT& r);
  int ProgressIndex() const;
  void InvalidatePanel(int index);
  void MakeTooltip();
  void PlaceTooltip();
  StatusBarParams params_;
  Font own_font_;
  Font bold_font_;
  std::vector<std::string> texts_;
  int position_ = 0;
  int max_ = 100;
  bool moving_ = false;
  int moving_step_ = 0;
  std::function<std::string()> tip_;
  std::string tip_text_;  // what the tooltip was last handed
  OwnedWindow tooltip_;
};

}  // namespace ui
