#pragma once
// The window's layout as data: every control's parent and rectangle at 96 dpi, in creation order,
// and the one place where designed pixels become device pixels.
#include <windows.h>

#include <array>

enum class LayoutParent { Window, MainStatusBar, Panel1 };

// The controls of the main window, in nesting and creation order.
enum class Ctl {
  MainStatusBar,
  StopButton,
  Panel1,
  LogoImage,
  StartAdvToolButton,
  SaveToHTMLabel,
  LinkHTMLabel,
  ExampleHTMLabel,
  SiteLabel,
  ferbLabel,
  NoteHTMLabel,
  SaveAsHTMLabel,
  OpenLabel,
  qorLabel,
  LinkAdvEdit,
  ExampleMemo,
  SaveAdvDirectoryEdit,
  AviALComboBox,
  ProxyALCheckBox,
  ServerALStaticText,
  ServerALEdit,
  PortALStaticText,
  PortALEdit,
  Count
};

struct DesignRect {
  int left, top, width, height;
};

struct ControlPlace {
  Ctl id;
  const char* name;
  LayoutParent parent;
  DesignRect rect;  // in the parent's client area, at 96 dpi
};

constexpr int kControlCount = static_cast<int>(Ctl::Count);
inline constexpr std::array<ControlPlace, kControlCount> kDesignedLayout{{
    {Ctl::MainStatusBar, "MainStatusBar", LayoutParent::Window, {0, 270, 556, 19}},
    {Ctl::StopButton, "StopButton", LayoutParent::MainStatusBar, {410, 2, 20, 17}},
    {Ctl::Panel1, "Panel1", LayoutParent::Window, {0, 0, 556, 270}},
    {Ctl::LogoImage, "LogoImage", LayoutParent::Panel1, {9, 8, 205, 50}},
    {Ctl::StartAdvToolButton, "StartAdvToolButton", LayoutParent::Panel1, {409, 169, 112, 19}},
    {Ctl::SaveToHTMLabel, "SaveToHTMLabel", LayoutParent::Panel1, {5, 95, 50, 17}},
    {Ctl::LinkHTMLabel, "LinkHTMLabel", LayoutParent::Panel1, {17, 171, 32, 17}},
    {Ctl::ExampleHTMLabel, "ExampleHTMLabel", LayoutParent::Panel1, {57, 155, 41, 17}},
    {Ctl::SiteLabel, "SiteLabel", LayoutParent::Panel1, {302, 18, 155, 13}},
    {Ctl::ferbLabel, "ferbLabel", LayoutParent::Panel1, {281, 34, 201, 13}},
    {Ctl::NoteHTMLabel, "NoteHTMLabel", LayoutParent::Panel1, {174, 211, 363, 17}},
    {Ctl::SaveAsHTMLabel, "SaveAsHTMLabel", LayoutParent::Panel1, {5, 119, 50, 17}},
    {Ctl::OpenLabel, "OpenLabel", LayoutParent::Panel1, {473, 92, 41, 13}},
    {Ctl::qorLabel, "qorLabel", LayoutParent::Panel1, {294, 34, 174, 13}},
    {Ctl::LinkAdvEdit, "LinkAdvEdit", LayoutParent::Panel1, {56, 169, 344, 19}},
    {Ctl::ExampleMemo, "ExampleMemo", LayoutParent::Panel1, {98, 155, 220, 14}},
    {Ctl::SaveAdvDirectoryEdit, "SaveAdvDirectoryEdit", LayoutParent::Panel1, {56, 91, 401, 18}},
    {Ctl::AviALComboBox, "AviALComboBox", LayoutParent::Panel1, {57, 116, 145, 21}},
    {Ctl::ProxyALCheckBox, "ProxyALCheckBox", LayoutParent::Panel1, {15, 209, 112, 17}},
    {Ctl::ServerALStaticText, "ServerALStaticText", LayoutParent::Panel1, {15, 240, 33, 15}},
    {Ctl::ServerALEdit, "ServerALEdit", LayoutParent::Panel1, {60, 240, 166, 19}},
    {Ctl::PortALStaticText, "PortALStaticText", LayoutParent::Panel1, {233, 241, 21, 15}},
    {Ctl::PortALEdit, "PortALEdit", LayoutParent::Panel1, {264, 240, 41, 19}},
}};

namespace layout_detail {
constexpr bool InCreationOrder() {
  for (int i = 0; i < kControlCount; ++i)
    if (static_cast<int>(kDesignedLayout[i].id) != i) return false;
  return true;
}
}  // namespace layout_detail
static_assert(layout_detail::InCreationOrder(), "the layout table is indexed by Ctl");

namespace design {
constexpr int kDpi = 96;
constexpr int kClientWidth = 556;
constexpr int kClientHeight = 289;
// The two heights of the proxy row, as client heights (outer heights come from the real frame).
constexpr int kCompactClientHeight = 251;
constexpr int kProxyClientHeight = 286;
// Status bar panel widths; the last panel runs to the end of the bar.
constexpr std::array<int, 4> kPanelWidths{100, 300, 40, 10};
// Horizontal centre of the web links.
constexpr int kLinkCentreX = 380;
// Fonts, character heights in pixels.
constexpr int kFontPx = 11;
constexpr int kSmallFontPx = 9;
}  // namespace design

// Designed pixels at one DPI.
class Layout {
 public:
  explicit Layout(int dpi) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int Scale(int designed) const { return MulDiv(designed, dpi_, design::kDpi); }
  // The control's rectangle in its parent's client area, at this DPI.
  RECT Rect(Ctl id) const;
  static const ControlPlace& Place(Ctl id) { return kDesignedLayout[static_cast<size_t>(id)]; }

 private:
  int dpi_;
};

// The system's DPI (logical pixels per inch of the screen).
int SystemDpi();
