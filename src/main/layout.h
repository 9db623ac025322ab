#pragma once
// The window's layout as data: one row per control, in nesting and creation order, with its kind,
// parent, rectangle at 96 dpi, text, font, colours and initial state; and the one place where
// designed pixels become device pixels. Adding a control is one row here and one member in
// T_mainForm (main_unit.h).
#include <windows.h>

#include <array>
#include <string>

#include "job/site.h"
#include "main/links.h"
#include "main/res/resource_ids.h"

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

// The control kinds of src/platform/ui.
enum class ControlKind {
  StatusBar,
  PictureButton,
  Panel,
  PictureBox,
  FlatButton,
  RichLabel,
  LinkLabel,
  FlatEdit,
  FolderEdit,
  ComboBox,
  CheckBox,
  StaticText
};

// The window's fonts (kFonts below); None: the kind's own (the status bar's system font).
enum class FontRole { None, Window, WindowBold, Tahoma, TahomaSmall, TahomaBold, Link, Count };

struct FontSpec {
  const char* face;
  int pixelHeight;  // character height at 96 dpi
  bool bold;
  bool underline;
};

inline constexpr std::array<FontSpec, static_cast<size_t>(FontRole::Count)> kFonts{{
    {nullptr, 0, false, false},           // None
    {"MS Sans Serif", 11, false, false},  // Window: the window's own font
    {"MS Sans Serif", 11, true, false},   // WindowBold: the check box
    {"Tahoma", 11, false, false},         // Tahoma
    {"Tahoma", 9, false, false},          // TahomaSmall: the sample link line
    {"Tahoma", 11, true, false},          // TahomaBold: Start
    {"Tahoma", 11, true, true},           // Link: the clickable labels
}};

// A colour of the design: an RGB triple, or one of the system's colours by its index.
struct Colour {
  int system = -1;  // COLOR_WINDOW ...; -1: rgb
  COLORREF rgb = 0;
  COLORREF Get() const { return system >= 0 ? GetSysColor(system) : rgb; }
};
constexpr Colour Rgb(int r, int g, int b) { return {-1, RGB(r, g, b)}; }
constexpr Colour SystemColour(int index) { return {index, 0}; }

inline constexpr Colour kWindowText = SystemColour(COLOR_WINDOWTEXT);
inline constexpr Colour kWindowBackground = SystemColour(COLOR_WINDOW);
inline constexpr Colour kButtonFace = SystemColour(COLOR_BTNFACE);
inline constexpr Colour kWhite = Rgb(255, 255, 255);
inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kRed = Rgb(255, 0, 0);
inline constexpr Colour kCream = Rgb(255, 251, 240);

// How a control's width is found.
enum class Width {
  Designed,    // the rectangle's
  TextLeft,    // the text's, the left edge kept
  TextCentred  // the text's, the horizontal centre of the web links kept (design::kLinkCentreX)
};

// Initial states and inputs; plain bits.
enum ControlFlag : unsigned {
  kDisabled = 1u << 0,
  kHidden = 1u << 1,
  kNoBorder = 1u << 2,
  kReadOnly = 1u << 3,
  kNoTabStop = 1u << 4,
  kSelectAllOnFocus = 1u << 5,
};

struct DesignRect {
  int left, top, width, height;
};

struct ControlPlace {
  Ctl id;
  const char* name;
  ControlKind kind;
  LayoutParent parent;
  DesignRect rect;  // in the parent's client area, at 96 dpi
  // The caption or rich text; the tooltip of a picture button; a list's items separated by '\n'.
  const char* text = "";
  std::string (*makeText)() = nullptr;  // a text built at run time instead
  FontRole font = FontRole::Window;
  Colour ink = kWindowText;  // the text
  Colour paper = kWhite;     // the background or face
  Colour edge = kBlack;      // an edit's border; the shade of a button under the mouse
  Width width = Width::Designed;
  unsigned flags = 0;
  int limit = 0;     // an edit's length limit (0: none)
  int picture = 0;   // resource id of the picture
  int picture2 = 0;  // the picture of a disabled picture button
};

inline constexpr char kNoteRichText[] =
    "<b>Note:</b> if you get audio but no video, you might be missing an video codec ";

constexpr int kControlCount = static_cast<int>(Ctl::Count);
inline constexpr std::array<ControlPlace, kControlCount> kDesignedLayout{{
    {.id = Ctl::MainStatusBar, .name = "MainStatusBar", .kind = ControlKind::StatusBar, .parent = LayoutParent::Window,
     .rect = {0, 270, 556, 19}, .font = FontRole::None, .ink = kRed, .paper = kButtonFace},
    {.id = Ctl::StopButton, .name = "StopButton", .kind = ControlKind::PictureButton, .parent = LayoutParent::MainStatusBar,
     .rect = {410, 2, 20, 17}, .text = "Stop", .font = FontRole::None, .paper = kButtonFace, .flags = kDisabled,
     .picture = IDB_STOP, .picture2 = IDB_STOP_GREY},
    {.id = Ctl::Panel1, .name = "Panel1", .kind = ControlKind::Panel, .parent = LayoutParent::Window, .rect = {0, 0, 556, 270},
     .paper = kCream},
    {.id = Ctl::LogoImage, .name = "LogoImage", .kind = ControlKind::PictureBox, .parent = LayoutParent::Panel1, .rect = {9, 8, 205, 50},
     .font = FontRole::None, .picture = IDB_LOGO},
    {.id = Ctl::StartAdvToolButton, .name = "StartAdvToolButton", .kind = ControlKind::FlatButton, .parent = LayoutParent::Panel1,
     .rect = {409, 169, 112, 19}, .text = "Start", .font = FontRole::TahomaBold, .ink = kRed,
     .edge = Rgb(254, 196, 196)},
    {.id = Ctl::SaveToHTMLabel, .name = "SaveToHTMLabel", .kind = ControlKind::RichLabel, .parent = LayoutParent::Panel1,
     .rect = {5, 95, 50, 17}, .text = "Save To:", .font = FontRole::Tahoma},
    {.id = Ctl::LinkHTMLabel, .name = "LinkHTMLabel", .kind = ControlKind::RichLabel, .parent = LayoutParent::Panel1,
     .rect = {17, 171, 32, 17}, .text = "Link:", .font = FontRole::Tahoma},
    {.id = Ctl::ExampleHTMLabel, .name = "ExampleHTMLabel", .kind = ControlKind::RichLabel, .parent = LayoutParent::Panel1,
     .rect = {57, 155, 41, 17}, .text = "Example:", .font = FontRole::TahomaSmall},
    {.id = Ctl::SiteLabel, .name = "SiteLabel", .kind = ControlKind::LinkLabel, .parent = LayoutParent::Panel1, .rect = {302, 18, 155, 13},
     .text = kSiteAddress, .font = FontRole::Link, .ink = kRed, .width = Width::TextCentred},
    {.id = Ctl::ferbLabel, .name = "ferbLabel", .kind = ControlKind::LinkLabel, .parent = LayoutParent::Panel1, .rect = {281, 34, 201, 13},
     .text = kPartnerAAddress, .font = FontRole::Link, .ink = kRed, .width = Width::TextCentred},
    {.id = Ctl::NoteHTMLabel, .name = "NoteHTMLabel", .kind = ControlKind::RichLabel, .parent = LayoutParent::Panel1,
     .rect = {174, 211, 363, 17}, .text = kNoteRichText, .font = FontRole::Tahoma},
    {.id = Ctl::SaveAsHTMLabel, .name = "SaveAsHTMLabel", .kind = ControlKind::RichLabel, .parent = LayoutParent::Panel1,
     .rect = {5, 119, 50, 17}, .text = "Save As:", .font = FontRole::Tahoma},
    {.id = Ctl::OpenLabel, .name = "OpenLabel", .kind = ControlKind::LinkLabel, .parent = LayoutParent::Panel1, .rect = {473, 92, 41, 13},
     .text = "Open ...", .font = FontRole::Link, .ink = kRed, .width = Width::TextLeft},
    {.id = Ctl::qorLabel, .name = "qorLabel", .kind = ControlKind::LinkLabel, .parent = LayoutParent::Panel1, .rect = {294, 34, 174, 13},
     .text = kPartnerBAddress, .font = FontRole::Link, .ink = kRed, .width = Width::TextCentred, .flags = kHidden},
    {.id = Ctl::LinkAdvEdit, .name = "LinkAdvEdit", .kind = ControlKind::FlatEdit, .parent = LayoutParent::Panel1,
     .rect = {56, 169, 344, 19}, .font = FontRole::Tahoma, .paper = kWindowBackground,
     .edge = Rgb(127, 157, 185), .flags = kSelectAllOnFocus, .limit = 255},
    {.id = Ctl::ExampleMemo, .name = "ExampleMemo", .kind = ControlKind::FlatEdit, .parent = LayoutParent::Panel1,
     .rect = {98, 155, 220, 14}, .makeText = SampleLink, .font = FontRole::TahomaSmall, .paper = kWindowBackground,
     .flags = kNoBorder | kReadOnly | kNoTabStop},
    {.id = Ctl::SaveAdvDirectoryEdit, .name = "SaveAdvDirectoryEdit", .kind = ControlKind::FolderEdit, .parent = LayoutParent::Panel1,
     .rect = {56, 91, 401, 18}, .picture = IDB_DOTS},
    {.id = Ctl::AviALComboBox, .name = "AviALComboBox", .kind = ControlKind::ComboBox, .parent = LayoutParent::Panel1,
     .rect = {57, 116, 145, 21}, .text = "AVI\nMPEG\nFLV"},
    {.id = Ctl::ProxyALCheckBox, .name = "ProxyALCheckBox", .kind = ControlKind::CheckBox, .parent = LayoutParent::Panel1,
     .rect = {15, 209, 112, 17}, .text = "Use HTTP proxy", .font = FontRole::WindowBold, .ink = kRed,
     .paper = kCream, .width = Width::TextLeft},
    {.id = Ctl::ServerALStaticText, .name = "ServerALStaticText", .kind = ControlKind::StaticText, .parent = LayoutParent::Panel1,
     .rect = {15, 240, 33, 15}, .text = "Server", .paper = kCream, .width = Width::TextLeft},
    {.id = Ctl::ServerALEdit, .name = "ServerALEdit", .kind = ControlKind::FlatEdit, .parent = LayoutParent::Panel1,
     .rect = {60, 240, 166, 19}, .paper = kWindowBackground, .flags = kDisabled},
    {.id = Ctl::PortALStaticText, .name = "PortALStaticText", .kind = ControlKind::StaticText, .parent = LayoutParent::Panel1,
     .rect = {233, 241, 21, 15}, .text = "Port", .paper = kCream, .width = Width::TextLeft},
    {.id = Ctl::PortALEdit, .name = "PortALEdit", .kind = ControlKind::FlatEdit, .parent = LayoutParent::Panel1,
     .rect = {264, 240, 41, 19}, .paper = kWindowBackground, .flags = kDisabled},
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
// Status bar panels: widths (the last panel runs to the end of the bar) and designed texts.
constexpr std::array<int, 4> kPanelWidths{100, 300, 40, 10};
constexpr std::array<const char*, 4> kPanelTexts{"Version", "Progress", "  ", ""};
constexpr int kPanelRichInset = 2;  // the version text's distance from the panel's left and top
// Horizontal centre of the web links.
constexpr int kLinkCentreX = 380;
// The folder field's browse button and the format list's items.
constexpr int kBrowseButtonWidth = 18;
constexpr int kListItemHeight = 13;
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
