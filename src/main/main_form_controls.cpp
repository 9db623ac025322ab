// T_mainForm's frame and controls, made from the layout's list: each row's kind picks the control
// kind's parameters, filled from the row's place, text, font, colours and flags.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "main/main_form.h"
#include "main/res/resource_ids.h"
#include "platform/error.h"
#include "platform/ui/centre_on_screen.h"
#include "platform/ui/font.h"

namespace {

constexpr char kClassName[] = "T_mainForm";

// What every builder reads: the row, its parent window, and the row's font and colours resolved.
struct Row {
  const ControlPlace& place;
  const DpiScaler& scaler;
  HWND parent;
  RECT rect;
  HFONT font;
  std::string text;
  ui::Tooltip* tips;  // the tooltip of the window it lies on, when that has one
  bool Has(unsigned flag) const { return (place.flags & flag) != 0; }
  COLORREF ink() const { return place.ink.Get(); }
  COLORREF paper() const { return place.paper.Get(); }
  COLORREF border() const { return place.border.Get(); }
  COLORREF shade() const { return place.shade.Get(); }
};

// Split at each line feed, with no empty line after a final one. (Not through a string stream:
// that alone links the standard library's whole locale machinery into the program.)
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The parameters every kind shares, from the row: place, text, font and colours.
template <class Params>
Params Common(const Row& row) {
  Params params;
  if constexpr (requires { params.rect; }) params.rect = row.rect;
  if constexpr (requires { params.text; }) params.text = row.text;
  if constexpr (requires { params.font; }) params.font = row.font;
  if constexpr (requires { params.textColor; }) params.textColor = row.ink();
  if constexpr (requires { params.background; }) params.background = row.paper();
  return params;
}

bool Build(ui::StatusBar& bar, const Row& row, HBITMAP, HBITMAP) {
  return bar.Create(row.parent, MainStatusBarParams(row.scaler, nullptr));
}

bool Build(ui::PictureButton& button, const Row& row, HBITMAP picture, HBITMAP disabled) {
  auto params = Common<ui::PictureButtonParams>(row);
  params.text.clear();  // the row's text is the tooltip
  params.tooltip = row.text;
  params.picture = picture;
  params.disabledPicture = disabled;
  params.face = row.paper();
  params.tips = row.tips;
  return button.Create(row.parent, params);
}

bool Build(ui::Panel& panel, const Row& row, HBITMAP, HBITMAP) {
  return panel.Create(row.parent, Common<ui::PanelParams>(row));
}

bool Build(ui::PictureBox& box, const Row& row, HBITMAP picture, HBITMAP) {
  auto params = Common<ui::PictureBoxParams>(row);
  params.place = {row.rect.left, row.rect.top};
  params.picture = picture;
  params.scale = static_cast<double>(row.scaler.dpi()) / design::kDpi;
  return box.Create(row.parent, params);
}

bool Build(ui::FlatButton& button, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::FlatButtonParams>(row);
  params.face = row.paper();
  params.hotShade = row.shade();
  return button.Create(row.parent, params);
}

bool Build(ui::RichLabel& label, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::RichLabelParams>(row);
  params.richText = row.text;
  return label.Create(row.parent, params);
}

bool Build(ui::LinkLabel& label, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::LinkLabelParams>(row);
  if (row.place.auto_width == ui::AutoWidth::KeepCentre) {
    // Centred under the others, whatever the designed box.
    const int half = (params.rect.right - params.rect.left) / 2, centre = row.scaler.Scale(design::kLinkCentreX);
    params.rect.left = centre - half;
    params.rect.right = centre + half;
  }
  params.autoWidth = row.place.auto_width;
  return label.Create(row.parent, params);
}

bool Build(ui::FlatEdit& edit, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::FlatEditParams>(row);
  params.border = !row.Has(kNoBorder);
  params.borderColor = row.border();
  params.maxLength = row.place.limit;
  params.selectAllOnFocus = row.Has(kSelectAllOnFocus);
  params.readOnly = row.Has(kReadOnly);
  params.tabStop = !row.Has(kNoTabStop);
  return edit.Create(row.parent, params);
}

bool Build(ui::FolderEdit& folder, const Row& row, HBITMAP dots, HBITMAP) {
  auto params = Common<ui::FolderEditParams>(row);
  params.dotsPicture = dots;
  params.buttonWidth = row.scaler.Scale(design::kBrowseButtonWidth);
  return folder.Create(row.parent, params);
}

bool Build(ui::FlatComboBox& combo, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::FlatComboBoxParams>(row);
  params.items = Lines(row.text);
  params.itemHeight = row.scaler.Scale(design::kListItemHeight);
  params.borderColor = row.border();
  return combo.Create(row.parent, params);
}

bool Build(ui::FlatCheckBox& check, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::FlatCheckBoxParams>(row);
  params.autoWidth = row.place.auto_width;
  params.tabStop = !row.Has(kNoTabStop);
  return check.Create(row.parent, params);
}

bool Build(ui::StaticText& text, const Row& row, HBITMAP, HBITMAP) {
  auto params = Common<ui::StaticTextParams>(row);
  params.autoWidth = row.place.auto_width;
  return text.Create(row.parent, params);
}

// Labels and pictures lie below the fields, lists, boxes and texts where they overlap
// (LinkAdvEdit over the foot of ExampleHTMLabel), clipped by what lies above them.
template <class Control>
constexpr bool kLiesBelow = std::is_same_v<Control, ui::PictureBox> || std::is_same_v<Control, ui::RichLabel> ||
                            std::is_same_v<Control, ui::LinkLabel>;

}  // namespace

void T_mainForm::MakeFonts() {
  for (size_t i = 1; i < kFonts.size(); ++i) {
    fonts_[i] = ui::MakeFont(kFonts[i], static_cast<UINT>(scaler_.dpi()));
  }
}

HBITMAP T_mainForm::Picture(int id) {
  if (id == 0) return nullptr;
  auto [it, added] = pictures_.try_emplace(id);
  if (added) it->second = ui::LoadBitmapResource(GetModuleHandleA(nullptr), id);
  return it->second.get();
}

void T_mainForm::CreateFrame() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  ui::WindowClassParams cls{kClassName};
  cls.icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUELBROOK));
  cls.smallIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_QUELBROOK), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  style_ = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  ex_style_ = WS_EX_CONTROLPARENT;
  RECT outer{0, 0, scaler_.Scale(design::kClientWidth), scaler_.Scale(design::kClientHeight)};
  AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
  // Made centred on the screen at the designed size; shown later by the message loop's start.
  const RECT frame = ui::CentredOnScreen({outer.right - outer.left, outer.bottom - outer.top});
  // Owned by the window that carries the taskbar button, so the button shows the application title
  // and the program's icon.
  app_.SetIcons(cls.icon, cls.smallIcon);
  const HWND owner = app_.TaskbarWindow();
  if (!CreateTopLevel(cls, ex_style_, style_, owner, frame, "_mainForm")) throw Error("Cannot create the main window");
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[static_cast<size_t>(FontRole::Window)].get()), FALSE);
}

template <class Control>
void T_mainForm::CreateControl(Control& control, ControlId id, std::vector<HWND>& below) {
  const ControlPlace& place = DesignedPlace(id);
  const HWND parent = place.parent == LayoutParent::MainStatusBar ? MainStatusBar.hwnd()
                      : place.parent == LayoutParent::Panel1      ? Panel1.hwnd()
                                                                  : hwnd();
  const bool on_bar = place.parent == LayoutParent::MainStatusBar;
  const Row row{place,
                scaler_,
                parent,
                scaler_.Rect(id),
                fonts_[static_cast<size_t>(place.font)].get(),
                place.make_text ? place.make_text() : std::string(place.text),
                on_bar ? &MainStatusBar.Tips() : nullptr};
  if (!Build(control, row, Picture(place.picture), Picture(place.picture2)))
    throw Error(std::string("Cannot create ") + place.name);
  if (place.flags & kDisabled) control.SetEnabled(false);
  if (place.flags & kHidden) control.SetVisible(false);
  if (on_bar) MainStatusBar.Host(control.hwnd());  // its panel may have moved to make room
  if constexpr (kLiesBelow<Control>) below.push_back(control.hwnd());
}

void T_mainForm::CreateControls() {
  // Made last, in their order, the labels and pictures lie below everything else: a new child
  // goes below its siblings. Where a system puts it on top instead, they are moved down.
  std::vector<HWND> below;
#define QUELBROOK_CREATE_CONTROL(member, kind, ...) \
  if constexpr (!kLiesBelow<ui::kind>) CreateControl(member, ControlId::member, below);
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CREATE_CONTROL)
#undef QUELBROOK_CREATE_CONTROL
#define QUELBROOK_CREATE_CONTROL(member, kind, ...) \
  if constexpr (kLiesBelow<ui::kind>) CreateControl(member, ControlId::member, below);
  QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CREATE_CONTROL)
#undef QUELBROOK_CREATE_CONTROL
  const bool in_place = below.empty() || GetWindow(below.back(), GW_HWNDNEXT) == nullptr;
  for (HWND w : below) {
    SetWindowLongPtrA(w, GWL_STYLE, GetWindowLongPtrA(w, GWL_STYLE) | WS_CLIPSIBLINGS);
    if (!in_place) SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}
