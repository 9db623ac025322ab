#pragma once
// The window's layout as data: the one list of the main window's controls, a row each in nesting
// and creation order, with its kind, parent, rectangle at 96 dpi, text, font, colours and initial
// state; and the one place where designed pixels become device pixels.
#include <windows.h>

#include <array>
#include <string>

#include "job/site.h"
#include "main/links.h"
#include "main/res/resource_ids.h"
#include "platform/ui/auto_width.h"
#include "platform/ui/font.h"
#include "platform/ui/status_bar.h"

enum class LayoutParent { Window, MainStatusBar, Panel1 };

// The main window's controls, one row each, in nesting and creation order: the T_mainForm member's
// name, its control kind (the class of src/platform/ui), the handler its click runs (nullptr: none),
// then its place, text, font, colours, flags, the label that names it for screen readers and what
// it does while a download runs, as ControlPlace fields. Adding a control is one row here (and,
// where it does something, its handler); its member, its ControlId, its place, its click, its name
// and its busy state are all made from the row.
#define QUELBROOK_MAIN_FORM_CONTROLS(ROW) \
  ROW(MainStatusBar, StatusBar, nullptr, .parent = LayoutParent::Window, .rect = {0, 270, 556, 19}, \
      .font = FontRole::None, .ink = kRed, .paper = kButtonFace) \
  ROW(StopButton, PictureButton, &T_mainForm::StopButtonClick, .parent = LayoutParent::MainStatusBar, \
      .rect = {410, 2, 20, 17}, .text = "Stop", .font = FontRole::None, .paper = kButtonFace, .flags = kDisabled, \
      .picture = IDB_STOP, .picture2 = IDB_STOP_GREY, .when_busy = WhenBusy::On, .busy_row = 6) \
  ROW(Panel1, Panel, nullptr, .parent = LayoutParent::Window, .rect = {0, 0, 556, 270}, .paper = kCream) \
  ROW(LogoImage, PictureBox, nullptr, .parent = LayoutParent::Panel1, .rect = {9, 8, 205, 50}, \
      .font = FontRole::None, .picture = IDB_LOGO) \
  ROW(StartAdvToolButton, FlatButton, &T_mainForm::StartAdvToolButtonClick, .parent = LayoutParent::Panel1, \
      .rect = {409, 169, 112, 19}, .text = "Start", .font = FontRole::Button, .ink = kRed, \
      .shade = Rgb(254, 196, 196), .when_busy = WhenBusy::Off, .busy_row = 1) \
  ROW(SaveToHTMLabel, RichLabel, nullptr, .parent = LayoutParent::Panel1, .rect = {5, 95, 50, 17}, \
      .text = "Save To:", .font = FontRole::Text) \
  ROW(LinkHTMLabel, RichLabel, nullptr, .parent = LayoutParent::Panel1, .rect = {17, 171, 32, 17}, .text = "Link:", \
      .font = FontRole::Text) \
  ROW(ExampleHTMLabel, RichLabel, nullptr, .parent = LayoutParent::Panel1, .rect = {57, 155, 41, 17}, \
      .text = "Example:", .font = FontRole::SmallText) \
  ROW(SiteLabel, LinkLabel, &T_mainForm::SiteLabelClick, .parent = LayoutParent::Panel1, \
      .rect = {302, 18, 155, 13}, .text = kSiteAddress, .font = FontRole::Link, .ink = kRed, \
      .auto_width = ui::AutoWidth::KeepCentre) \
  ROW(ferbLabel, LinkLabel, &T_mainForm::ferbLabelClick, .parent = LayoutParent::Panel1, \
      .rect = {281, 34, 201, 13}, .text = kPartnerAAddress, .font = FontRole::Link, .ink = kRed, \
      .auto_width = ui::AutoWidth::KeepCentre) \
  ROW(NoteHTMLabel, RichLabel, nullptr, .parent = LayoutParent::Panel1, .rect = {174, 211, 363, 17}, \
      .text = kNoteRichText, .font = FontRole::Text) \
  ROW(SaveAsHTMLabel, RichLabel, nullptr, .parent = LayoutParent::Panel1, .rect = {5, 119, 50, 17}, \
      .text = "Save As:", .font = FontRole::Text) \
  ROW(OpenLabel, LinkLabel, &T_mainForm::OpenLabelClick, .parent = LayoutParent::Panel1, \
      .rect = {473, 92, 41, 13}, .text = "Open ...", .font = FontRole::Link, .ink = kRed, \
      .auto_width = ui::AutoWidth::KeepLeft, .when_busy = WhenBusy::Off, .busy_row = 3) \
  ROW(qorLabel, LinkLabel, &T_mainForm::qorLabelClick, .parent = LayoutParent::Panel1, \
      .rect = {294, 34, 174, 13}, .text = kPartnerBAddress, .font = FontRole::Link, .ink = kRed, \
      .auto_width = ui::AutoWidth::KeepCentre, .flags = kHidden) \
  ROW(LinkAdvEdit, FlatEdit, nullptr, .parent = LayoutParent::Panel1, .rect = {56, 169, 344, 19}, \
      .font = FontRole::Text, .paper = kWindowBackground, .border = Rgb(127, 157, 185), .flags = kSelectAllOnFocus, \
      .limit = 255, .named_by = ControlId::LinkHTMLabel, .when_busy = WhenBusy::Off, .busy_row = 5) \
  ROW(ExampleMemo, FlatEdit, nullptr, .parent = LayoutParent::Panel1, .rect = {98, 155, 220, 14}, \
      .make_text = SampleLink, .font = FontRole::SmallText, .paper = kWindowBackground, \
      .flags = kNoBorder | kReadOnly | kNoTabStop, .named_by = ControlId::ExampleHTMLabel) \
  ROW(SaveAdvDirectoryEdit, FolderEdit, nullptr, .parent = LayoutParent::Panel1, .rect = {56, 91, 401, 18}, \
      .picture = IDB_DOTS, .named_by = ControlId::SaveToHTMLabel, .when_busy = WhenBusy::Off, .busy_row = 2) \
  ROW(AviALComboBox, FlatComboBox, nullptr, .parent = LayoutParent::Panel1, .rect = {57, 116, 145, 21}, \
      .text = "AVI\nMPEG\nFLV", .named_by = ControlId::SaveAsHTMLabel, .when_busy = WhenBusy::Off, \
      .busy_row = 4) \
  ROW(ProxyALCheckBox, FlatCheckBox, &T_mainForm::ProxyALCheckBoxClick, .parent = LayoutParent::Panel1, \
      .rect = {15, 209, 112, 17}, .text = "Use HTTP proxy", .font = FontRole::CheckBox, .ink = kRed, \
      .paper = kCream, .auto_width = ui::AutoWidth::KeepLeft) \
  ROW(ServerALStaticText, StaticText, nullptr, .parent = LayoutParent::Panel1, .rect = {15, 240, 33, 15}, \
      .text = "Server", .paper = kCream, .auto_width = ui::AutoWidth::KeepLeft) \
  ROW(ServerALEdit, FlatEdit, nullptr, .parent = LayoutParent::Panel1, .rect = {60, 240, 166, 19}, \
      .paper = kWindowBackground, .flags = kDisabled, .named_by = ControlId::ServerALStaticText) \
  ROW(PortALStaticText, StaticText, nullptr, .parent = LayoutParent::Panel1, .rect = {233, 241, 21, 15}, \
      .text = "Port", .paper = kCream, .auto_width = ui::AutoWidth::KeepLeft) \
  ROW(PortALEdit, FlatEdit, nullptr, .parent = LayoutParent::Panel1, .rect = {264, 240, 41, 19}, \
      .paper = kWindowBackground, .flags = kDisabled, .named_by = ControlId::PortALStaticText)

enum class ControlId {
#define QUELBROOK_CONTROL_ID(member, ...) member,
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CONTROL_ID)
#undef QUELBROOK_CONTROL_ID
  Count
};
constexpr int kControlCount = static_cast<int>(ControlId::Count);

// The window's fonts (kFonts below); None: the kind's own (the status bar's system font).
enum class FontRole { None, Window, CheckBox, Text, SmallText, Button, Link, Count };

inline constexpr std::array<ui::FontParams, static_cast<size_t>(FontRole::Count)> kFonts{{
    {nullptr, 0, false, false},           // None
    {"MS Sans Serif", 11, false, false},  // Window: the window's own font
    {"MS Sans Serif", 11, true, false},   // CheckBox: the proxy box
    {"Tahoma", 11, false, false},         // Text: the labels and the link field
    {"Tahoma", 9, false, false},          // SmallText: the sample link line
    {"Tahoma", 11, true, false},          // Button: Start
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

// Initial states and inputs; plain bits.
enum ControlFlag : unsigned {
  kDisabled = 1u << 0,
  kHidden = 1u << 1,
  kNoBorder = 1u << 2,
  kReadOnly = 1u << 3,
  kNoTabStop = 1u << 4,
  kSelectAllOnFocus = 1u << 5,
};

// What a control does while a download runs (the busy state): Off while it runs, On only while it
// runs, or Kept as the rest of the program sets it.
enum class WhenBusy { Kept, Off, On };

struct DesignRect {
  int left, top, width, height;
};

struct ControlPlace {
  ControlId id;
  const char* name;
  LayoutParent parent;
  DesignRect rect;  // in the parent's client area, at 96 dpi
  // The caption or rich text; the tooltip of a picture button; a list's items separated by '\n'.
  const char* text = "";
  std::string (*make_text)() = nullptr;  // a text built at run time instead
  FontRole font = FontRole::Window;
  Colour ink = kWindowText;  // the text
  Colour paper = kWhite;     // the background or face
  Colour border = kBlack;    // an edit's or a list's border
  Colour shade = kBlack;     // a flat button's shade under the mouse and while pressed
  // The width from the text; a web link's KeepCentre centres it on design::kLinkCentreX.
  ui::AutoWidth auto_width = ui::AutoWidth::None;
  unsigned flags = 0;
  int limit = 0;     // an edit's length limit (0: none)
  int picture = 0;   // resource id of the picture
  int picture2 = 0;  // the picture of a disabled picture button
  // The label whose text, without its colon, names this field for screen readers (Count: none).
  ControlId named_by = ControlId::Count;
  WhenBusy when_busy = WhenBusy::Kept;
  // Its place in the order in which a download's start and end switch the controls (1 first).
  int busy_row = 0;
};

inline constexpr char kNoteRichText[] =
    "<b>Note:</b> if you get audio but no video, you might be missing an video codec ";

// Each row expands to its ControlPlace; T_mainForm expands the same list to its members.
#define QUELBROOK_CONTROL_PLACE(member, kind, click, ...) \
  ControlPlace{.id = ControlId::member, .name = #member, __VA_ARGS__},
inline constexpr std::array<ControlPlace, kControlCount> kDesignedLayout{
    {QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CONTROL_PLACE)}};
#undef QUELBROOK_CONTROL_PLACE

namespace design {
constexpr int kDpi = 96;
constexpr int kClientWidth = 556;
constexpr int kClientHeight = 289;
// The two heights of the proxy row, as client heights (outer heights come from the real frame).
constexpr int kCompactClientHeight = 251;
constexpr int kProxyClientHeight = 286;
constexpr int kPanelRichInset = 2;  // the version text's distance from the panel's left and top
// Horizontal centre of the web links.
constexpr int kLinkCentreX = 380;
// The folder field's browse button and the format list's items.
constexpr int kBrowseButtonWidth = 18;
constexpr int kListItemHeight = 13;
}  // namespace design

// MainStatusBar's panels, left to right; their indices are these names.
enum class StatusPanel { Version, Progress, Stop, Transfer, Count };
constexpr int PanelIndex(StatusPanel panel) { return static_cast<int>(panel); }

struct StatusPanelPlace {
  StatusPanel panel;
  ui::PanelStyle style;
  int width;  // at 96 dpi; the last panel runs to the end of the bar
  ui::PanelAlign align;
  const char* text;          // when created
  const char* padding = "";  // before each of its texts
  // The longest text it shows whole: the panel is widened for it in the bar's real font, and the
  // panel that yields gives the room (at most half of it).
  const char* longest = "";
  bool yields = false;
};

// The transfer panel's widest count (the sizes shown run to four figures of Mb).
inline constexpr char kLongestCount[] = "1000.00 Mb of 1000.00 Mb";

inline constexpr std::array<StatusPanelPlace, static_cast<size_t>(StatusPanel::Count)> kStatusPanels{{
    {StatusPanel::Version, ui::PanelStyle::RichText, 100, ui::PanelAlign::Left, "Version"},
    {StatusPanel::Progress, ui::PanelStyle::Progress, 300, ui::PanelAlign::Centre, "Progress", "", "", true},
    {StatusPanel::Stop, ui::PanelStyle::Owner, 40, ui::PanelAlign::Right, "  "},
    {StatusPanel::Transfer, ui::PanelStyle::Text, 10, ui::PanelAlign::Left, "", "  ", kLongestCount},
}};
static_assert([] {
  for (size_t i = 0; i < kStatusPanels.size(); ++i)
    if (PanelIndex(kStatusPanels[i].panel) != static_cast<int>(i)) return false;
  return true;
}(), "the panel table is in the order of its names");

// The status bar's parameters at one DPI in `font` (nullptr: the system's status-bar font).
class DpiScaler;
ui::StatusBarParams MainStatusBarParams(const DpiScaler& scaler, HFONT font);

// A control's row of the layout.
constexpr const ControlPlace& DesignedPlace(ControlId id) { return kDesignedLayout[static_cast<size_t>(id)]; }

// Designed pixels (96 dpi) at one DPI.
class DpiScaler {
 public:
  explicit DpiScaler(int dpi) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int Scale(int designed) const { return MulDiv(designed, dpi_, design::kDpi); }
  // The control's rectangle in its parent's client area, at this DPI.
  RECT Rect(ControlId id) const;

 private:
  int dpi_;
};

// The system's DPI (logical pixels per inch of the screen).
int SystemDpi();
