/*
 * The main window: it registers its class, makes its fonts and pictures, builds every control at
 * the designed layout scaled to the DPI, and passes window messages from a static procedure to the
 * instance stored in the window's user data. It also serves as the download job's window,
 * answering its reads of the fields and forwarding its progress to the status bar. Fonts and
 * pictures are made before the controls that take their handles, and the downloader only after the
 * window exists. Each control's handler runs through Guard, so a thrown exception becomes an error
 * report and the window lives on. A close request made while a job runs waits until the outermost
 * job returns.
 */
#include "main/main_unit.h"

#include <algorithm>
#include <random>

#include "job/site.h"
#include "main/language_setting.h"
#include "main/links.h"
#include "main/message_box.h"
#include "main/question_dialog.h"
#include "main/res/resource_ids.h"
#include "platform/error.h"
#include "platform/win32/registry_settings.h"
#include "platform/win32/shell.h"

// Set by the constructor and cleared by the destructor only while it still points to that form.
T_mainForm* _mainForm = nullptr;

namespace {

constexpr char kClassName[] = "T_mainForm";
constexpr COLORREF kCream = RGB(255, 251, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kStartShade = RGB(254, 196, 196);

void RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXA wc{};
  // A class already registered for this instance is reused, so a second form registers nothing.
  if (GetClassInfoExA(instance, kClassName, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUELBROOK));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_QUELBROOK), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  if (!RegisterClassExA(&wc)) throw Error("Cannot register the main window class");
}

// Turns a failed Create into an Error naming the control; it leaves the constructor.
void Check(bool created, const char* name) {
  if (!created) throw Error(std::string("Cannot create ") + name);
}

// The width of one line of text in a font.
int TextWidth(HFONT font, const std::string& text) {
  // The font is selected into a device context made with no window, and its extent is measured
  // there.
  ui::WindowDC dc(nullptr);
  ui::SelectedObject selected(dc.get(), font);
  SIZE size{};
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

int PartnerCoin() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
  std::mt19937 generator(seed);
  return std::uniform_int_distribution<int>(0, 1)(generator);
}

// Delegates with default Options.
T_mainForm::T_mainForm(Application& app) : T_mainForm(app, Options{}) {}

T_mainForm::T_mainForm(Application& app, Options options)
    : app_(app), options_(std::move(options)), layout_(options_.dpi > 0 ? options_.dpi : SystemDpi()) {
  _mainForm = this;
  // MakeFonts reads the layout's DPI and the controls take these fonts and pictures, so this order
  // is needed.
  MakeFonts();
  LoadPictures();
  CreateWindowAndControls();
  // The form claims the application's main window only when the application has none yet.
  if (!app_.MainWindow()) app_.SetMainWindow(hwnd_);
  downloader_ = options_.make_downloader ? options_.make_downloader(*this) : std::make_unique<Downloader>(*this);
  // A failure in the creation handler is reported; the window lives on.
  Guard([this] { FormCreate(); });
}

T_mainForm::~T_mainForm() {
  // User data is cleared first so the destroy messages reach DefWindowProc rather than this
  // half-destroyed object; hwnd_ still holds the old handle afterwards, which the next check
  // compares against.
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    options_.quit_on_destroy = false;
    DestroyWindow(hwnd_);
  }
  if (app_.MainWindow() == hwnd_) app_.SetMainWindow(nullptr);
  if (_mainForm == this) _mainForm = nullptr;
}

void T_mainForm::MakeFonts() {
  // All six fonts are made at the layout's DPI, not the system's.
  const UINT dpi = static_cast<UINT>(layout_.dpi());
  window_font_ = ui::MakeFont({"MS Sans Serif", design::kFontPx, false, false}, dpi);
  window_bold_font_ = ui::MakeFont({"MS Sans Serif", design::kFontPx, true, false}, dpi);
  tahoma_ = ui::MakeFont({"Tahoma", design::kFontPx, false, false}, dpi);
  tahoma_small_ = ui::MakeFont({"Tahoma", design::kSmallFontPx, false, false}, dpi);
  tahoma_bold_ = ui::MakeFont({"Tahoma", design::kFontPx, true, false}, dpi);
  link_font_ = ui::MakeFont({"Tahoma", design::kFontPx, true, true}, dpi);
}

void T_mainForm::LoadPictures() {
#ifdef IDB_LOGO
  const HINSTANCE module = GetModuleHandleA(nullptr);
  logo_ = ui::LoadBitmapResource(module, IDB_LOGO);
  stop_ = ui::LoadBitmapResource(module, IDB_STOP);
  stop_grey_ = ui::LoadBitmapResource(module, IDB_STOP_GREY);
  dots_ = ui::LoadBitmapResource(module, IDB_DOTS);
#endif
}

void T_mainForm::CreateWindowAndControls() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterWindowClass(instance, WindowProc);
  style_ = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  ex_style_ = WS_EX_CONTROLPARENT;
  RECT outer{0, 0, layout_.Scale(design::kClientWidth), layout_.Scale(design::kClientHeight)};
  // Grows the designed client rectangle to the whole window for this style, frame and caption
  // included.
  AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  // Centred on the screen at the designed size; shown later by the message loop's start.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  // Passing this as the creation parameter lets WM_NCCREATE bind the instance; the title stays
  // until ApplyVersionAndLanguage sets the product name.
  hwnd_ = CreateWindowExA(ex_style_, kClassName, "_mainForm", style_, x, y, w, h, nullptr, nullptr, instance, this);
  if (!hwnd_) throw Error("Cannot create the main window");
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(window_font_.get()), FALSE);
  CreateControls();
  // Lays out Panel1 and the status bar once all the controls exist.
  OnSize();
}

void T_mainForm::CreateControls() {
  const Layout& L = layout_;
  const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF windowBackground = GetSysColor(COLOR_WINDOW);

  ui::StatusBarParams bar;
  bar.height = L.Rect(Ctl::MainStatusBar).bottom - L.Rect(Ctl::MainStatusBar).top;
  const ui::PanelStyle styles[] = {ui::PanelStyle::RichText, ui::PanelStyle::Progress, ui::PanelStyle::Owner,
                                   ui::PanelStyle::Text};
  const ui::PanelAlign aligns[] = {ui::PanelAlign::Left, ui::PanelAlign::Centre, ui::PanelAlign::Right,
                                   ui::PanelAlign::Left};
  const char* texts[] = {"Version", "Progress", "  ", ""};
  // Four panels, from left: rich-text version, progress, owner-drawn, plain text.
  for (int i = 0; i < 4; ++i)
    bar.panels.push_back({styles[i], L.Scale(design::kPanelWidths[i]), aligns[i], texts[i]});
  bar.richInset = L.Scale(2);
  bar.progressTextColor = kRed;
  Check(MainStatusBar.Create(hwnd_, bar), "MainStatusBar");

  ui::PictureButtonParams stop;
  stop.rect = L.Rect(Ctl::StopButton);
  stop.picture = stop_.get();
  stop.disabledPicture = stop_grey_.get();
  stop.tooltip = "Stop";
  // The stop button is a child of the status bar and stays disabled until the job enables it
  // through SetControlEnabled.
  Check(StopButton.Create(MainStatusBar.hwnd(), stop), "StopButton");
  StopButton.SetEnabled(false);
  StopButton.onClick = [this] { Guard([this] { StopButtonClick(); }); };

  Check(Panel1.Create(hwnd_, {L.Rect(Ctl::Panel1), kCream}), "Panel1");
  const HWND panel = Panel1.hwnd();

  ui::PictureBoxParams logo;
  logo.place = {L.Rect(Ctl::LogoImage).left, L.Rect(Ctl::LogoImage).top};
  logo.picture = logo_.get();
  // At twice the designed DPI the logo is drawn at scale 2.0.
  logo.scale = static_cast<double>(L.dpi()) / design::kDpi;
  Check(LogoImage.Create(panel, logo), "LogoImage");

  ui::FlatButtonParams start;
  start.rect = L.Rect(Ctl::StartAdvToolButton);
  start.text = "Start";
  start.font = tahoma_bold_.get();
  start.textColor = kRed;
  start.face = kWhite;
  start.hotShade = kStartShade;
  Check(StartAdvToolButton.Create(panel, start), "StartAdvToolButton");
  StartAdvToolButton.onClick = [this] { Guard([this] { StartAdvToolButtonClick(); }); };

  auto rich = [&](ui::RichLabel& label, Ctl id, const char* text, HFONT font, const char* name) {
    ui::RichLabelParams params;
    params.rect = L.Rect(id);
    params.richText = text;
    params.font = font;
    params.textColor = windowText;
    params.background = kWhite;
    Check(label.Create(panel, params), name);
  };
  auto link = [&](ui::LinkLabel& label, Ctl id, const char* text, ui::AutoWidth width, const char* name) {
    ui::LinkLabelParams params;
    params.rect = L.Rect(id);
    if (width == ui::AutoWidth::KeepCentre) {
      // Each web link takes the width of its text, centred under the others.
      const int half = (params.rect.right - params.rect.left) / 2;
      const int centre = L.Scale(design::kLinkCentreX);
      params.rect.left = centre - half;
      params.rect.right = centre + half;
    }
    params.text = text;
    params.font = link_font_.get();
    params.textColor = kRed;
    params.background = kWhite;
    params.autoWidth = width;
    Check(label.Create(panel, params), name);
  };

  rich(SaveToHTMLabel, Ctl::SaveToHTMLabel, "Save To:", tahoma_.get(), "SaveToHTMLabel");
  rich(LinkHTMLabel, Ctl::LinkHTMLabel, "Link:", tahoma_.get(), "LinkHTMLabel");
  rich(ExampleHTMLabel, Ctl::ExampleHTMLabel, "Example:", tahoma_small_.get(), "ExampleHTMLabel");
  link(SiteLabel, Ctl::SiteLabel, kSiteAddress, ui::AutoWidth::KeepCentre, "SiteLabel");
  SiteLabel.onClick = [this] { Guard([this] { SiteLabelClick(); }); };
  link(ferbLabel, Ctl::ferbLabel, kPartnerAAddress, ui::AutoWidth::KeepCentre, "ferbLabel");
  ferbLabel.onClick = [this] { Guard([this] { ferbLabelClick(); }); };
  rich(NoteHTMLabel, Ctl::NoteHTMLabel, kNoteRichText, tahoma_.get(), "NoteHTMLabel");
  rich(SaveAsHTMLabel, Ctl::SaveAsHTMLabel, "Save As:", tahoma_.get(), "SaveAsHTMLabel");
  link(OpenLabel, Ctl::OpenLabel, "Open ...", ui::AutoWidth::KeepLeft, "OpenLabel");
  OpenLabel.onClick = [this] { Guard([this] { OpenLabelClick(); }); };
  link(qorLabel, Ctl::qorLabel, kPartnerBAddress, ui::AutoWidth::KeepCentre, "qorLabel");
  qorLabel.onClick = [this] { Guard([this] { qorLabelClick(); }); };
  // Hidden until FormActivate's coin picks which partner link shows.
  qorLabel.SetVisible(false);

  ui::FlatEditParams linkEdit;
  linkEdit.rect = L.Rect(Ctl::LinkAdvEdit);
  linkEdit.font = tahoma_.get();
  linkEdit.textColor = windowText;
  linkEdit.background = windowBackground;
  linkEdit.disabledBackground = kWhite;
  linkEdit.borderColor = RGB(127, 157, 185);  // the thin flat border
  linkEdit.maxLength = 255;
  linkEdit.selectAllOnFocus = true;
  Check(LinkAdvEdit.Create(panel, linkEdit), "LinkAdvEdit");

  ui::FlatEditParams memo;
  memo.rect = L.Rect(Ctl::ExampleMemo);
  // FormCreate sets this text again after clearing it.
  memo.text = SampleLink();
  memo.font = tahoma_small_.get();
  memo.textColor = windowText;
  memo.background = windowBackground;
  memo.border = false;
  memo.readOnly = true;
  memo.tabStop = false;
  Check(ExampleMemo.Create(panel, memo), "ExampleMemo");

  ui::FolderEditParams folder;
  folder.rect = L.Rect(Ctl::SaveAdvDirectoryEdit);
  folder.font = window_font_.get();
  folder.dotsPicture = dots_.get();
  folder.buttonWidth = L.Scale(18);
  folder.background = kWhite;
  Check(SaveAdvDirectoryEdit.Create(panel, folder), "SaveAdvDirectoryEdit");

  ui::FlatComboBoxParams combo;
  combo.rect = L.Rect(Ctl::AviALComboBox);
  combo.items = {"AVI", "MPEG", "FLV"};
  // FormatIndex returns this list's index, so the items' order is what the job receives: 0 for
  // AVI.
  combo.selected = 0;
  combo.font = window_font_.get();
  combo.itemHeight = L.Scale(13);
  Check(AviALComboBox.Create(panel, combo), "AviALComboBox");

  ui::FlatCheckBoxParams check;
  check.rect = L.Rect(Ctl::ProxyALCheckBox);
  check.text = "Use HTTP proxy";
  check.font = window_bold_font_.get();
  check.textColor = kRed;
  check.background = kCream;
  check.autoWidth = true;
  Check(ProxyALCheckBox.Create(panel, check), "ProxyALCheckBox");
  ProxyALCheckBox.onClick = [this] { Guard([this] { ProxyALCheckBoxClick(); }); };

  auto staticText = [&](ui::StaticText& text, Ctl id, const char* caption, const char* name) {
    ui::StaticTextParams params;
    params.rect = L.Rect(id);
    // Static texts size themselves to their caption, keeping their left edge.
    params.rect.right = params.rect.left + TextWidth(window_font_.get(), caption);
    params.text = caption;
    params.font = window_font_.get();
    params.textColor = windowText;
    params.background = kCream;
    Check(text.Create(panel, params), name);
  };
  auto proxyEdit = [&](ui::FlatEdit& edit, Ctl id, const char* name) {
    ui::FlatEditParams params;
    params.rect = L.Rect(id);
    params.font = window_font_.get();
    params.textColor = windowText;
    params.background = windowBackground;
    params.borderColor = RGB(0, 0, 0);
    Check(edit.Create(panel, params), name);
    // The proxy fields start disabled; ProxyALCheckBoxClick enables them with the tick.
    edit.SetEnabled(false);
  };
  staticText(ServerALStaticText, Ctl::ServerALStaticText, "Server", "ServerALStaticText");
  proxyEdit(ServerALEdit, Ctl::ServerALEdit, "ServerALEdit");
  staticText(PortALStaticText, Ctl::PortALStaticText, "Port", "PortALStaticText");
  proxyEdit(PortALEdit, Ctl::PortALEdit, "PortALEdit");

  // Fields, lists, boxes and texts lie above the labels and the picture where they overlap
  // (LinkAdvEdit over the foot of ExampleHTMLabel): those go below, in their creation order,
  // and are clipped by what lies above them.
  for (HWND below : {LogoImage.hwnd(), SaveToHTMLabel.hwnd(), LinkHTMLabel.hwnd(), ExampleHTMLabel.hwnd(),
                     SiteLabel.hwnd(), ferbLabel.hwnd(), NoteHTMLabel.hwnd(), SaveAsHTMLabel.hwnd(),
                     OpenLabel.hwnd(), qorLabel.hwnd()}) {
    // WS_CLIPSIBLINGS stops these from painting over the fields above them; each call puts its
    // window at the very bottom, so the last listed ends lowest of all.
    SetWindowLongPtrA(below, GWL_STYLE, GetWindowLongPtrA(below, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Maps a layout id to its control's window; Count and any value outside the enumeration give
// nullptr.
HWND T_mainForm::ControlWindow(Ctl id) const {
  switch (id) {
    case Ctl::MainStatusBar: return MainStatusBar.hwnd();
    case Ctl::StopButton: return StopButton.hwnd();
    case Ctl::Panel1: return Panel1.hwnd();
    case Ctl::LogoImage: return LogoImage.hwnd();
    case Ctl::StartAdvToolButton: return StartAdvToolButton.hwnd();
    case Ctl::SaveToHTMLabel: return SaveToHTMLabel.hwnd();
    case Ctl::LinkHTMLabel: return LinkHTMLabel.hwnd();
    case Ctl::ExampleHTMLabel: return ExampleHTMLabel.hwnd();
    case Ctl::SiteLabel: return SiteLabel.hwnd();
    case Ctl::ferbLabel: return ferbLabel.hwnd();
    case Ctl::NoteHTMLabel: return NoteHTMLabel.hwnd();
    case Ctl::SaveAsHTMLabel: return SaveAsHTMLabel.hwnd();
    case Ctl::OpenLabel: return OpenLabel.hwnd();
    case Ctl::qorLabel: return qorLabel.hwnd();
    case Ctl::LinkAdvEdit: return LinkAdvEdit.hwnd();
    case Ctl::ExampleMemo: return ExampleMemo.hwnd();
    case Ctl::SaveAdvDirectoryEdit: return SaveAdvDirectoryEdit.hwnd();
    case Ctl::AviALComboBox: return AviALComboBox.hwnd();
    case Ctl::ProxyALCheckBox: return ProxyALCheckBox.hwnd();
    case Ctl::ServerALStaticText: return ServerALStaticText.hwnd();
    case Ctl::ServerALEdit: return ServerALEdit.hwnd();
    case Ctl::PortALStaticText: return PortALStaticText.hwnd();
    case Ctl::PortALEdit: return PortALEdit.hwnd();
    case Ctl::Count: break;
  }
  return nullptr;
}

// A std::exception is reported through ShowException and anything else as "Unknown error"; nothing
// is rethrown.
void T_mainForm::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    app_.ShowException(e);
  } catch (...) {
    app_.ShowError("Unknown error");
  }
}

// ---- window procedure

LRESULT CALLBACK T_mainForm::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE is the first message carrying the creation parameter: storing the instance here
  // sets hwnd_ before CreateWindowExA returns, so handlers run during creation can use it.
  // Messages before it find no user data and go to DefWindowProc.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<T_mainForm*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<T_mainForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  try {
    return self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    self->app_.ShowException(e);
  } catch (...) {
    self->app_.ShowError("Unknown error");
  }
  // After a reported exception the message counts as handled with 0.
  return 0;
}

LRESULT T_mainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      OnActivate(wp);
      return 0;
    case WM_SIZE:
      OnSize();
      // A minimised start runs the activation steps when the window is first restored.
      if (wp == SIZE_RESTORED && GetActiveWindow() == hwnd_) RunActivationOnce();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // Panel1 and the status bar cover the client area
    case WM_PAINT: {
      ui::PaintScope paint(hwnd_);
      // Only the dirty part is filled, in white.
      ui::FillColor(paint.dc(), paint.dirty(), kWhite);
      return 0;
    }
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      // With user data cleared, later messages go to DefWindowProc, and with hwnd_ null the
      // destructor skips DestroyWindow.
      SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
      if (app_.MainWindow() == hwnd_) app_.SetMainWindow(nullptr);
      hwnd_ = nullptr;
      if (options_.quit_on_destroy) PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      // IsDialogMessage turns Enter and Escape into IDOK/IDCANCEL for the window: neither does
      // anything here, so Enter in the link field starts nothing.
      if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return 0;
      break;
  }
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

// On deactivation the focused child is remembered; on activation it gets the focus back if it
// still exists, is enabled and is visible, and otherwise the link field gets it.
void T_mainForm::OnActivate(WPARAM wp) {
  if (LOWORD(wp) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) focus_ = focus;
    return;
  }
  // The high word is the minimised flag.
  if (HIWORD(wp)) return;  // minimised: nothing until restored
  HWND target = focus_ && IsWindow(focus_) && IsWindowEnabled(focus_) && IsWindowVisible(focus_)
                    ? focus_
                    : LinkAdvEdit.hwnd();
  if (target && IsWindowEnabled(target)) SetFocus(target);
  RunActivationOnce();
}

void T_mainForm::RunActivationOnce() {
  // activated_ makes FormActivate run once per form; while iconic it waits for the WM_SIZE
  // restore.
  if (activated_ || IsIconic(hwnd_)) return;
  activated_ = true;
  Guard([this] { FormActivate(); });
}

void T_mainForm::OnSize() {
  // During creation the status bar does not exist yet, so sizing waits for the call at the end of
  // CreateWindowAndControls.
  if (!hwnd_ || !MainStatusBar.hwnd()) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.right == 0 && client.bottom == 0) return;  // minimised
  MainStatusBar.DockBottom();
  RECT bar;
  GetWindowRect(MainStatusBar.hwnd(), &bar);
  const int barHeight = bar.bottom - bar.top;
  // Panel1 fills the client area above the bar; the height is clamped at 0 when the bar is taller
  // than the client area.
  SetWindowPos(Panel1.hwnd(), nullptr, 0, 0, client.right, std::max<int>(0, client.bottom - barHeight),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void T_mainForm::OnClose() {
  // A running job owns files and the window's state: the program ends after it returns.
  if (running_jobs_ > 0) {
    // The flag is read when the outermost job's Running guard is destroyed.
    close_requested_ = true;
    return;
  }
  DestroyWindow(hwnd_);
}

void T_mainForm::Show(int show_command) {
  // Only the minimised commands are kept; every other one, SW_SHOWMAXIMIZED included, shows the
  // window normal.
  switch (show_command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      ShowWindow(hwnd_, show_command);
      break;
    default:
      ShowWindow(hwnd_, SW_SHOWNORMAL);
      break;
  }
  UpdateWindow(hwnd_);
}

void T_mainForm::SetClientHeight(int designed) {
  // Converts a designed client height to a window height for this style; the width is kept as it
  // is.
  RECT outer{0, 0, 0, layout_.Scale(designed)};
  AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
  const int height = outer.bottom - outer.top;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  // While minimised only the restored placement's height changes, and SW_SHOWMINNOACTIVE keeps the
  // window minimised without activating it.
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
    placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + height;
    placement.showCmd = SW_SHOWMINNOACTIVE;
    SetWindowPlacement(hwnd_, &placement);
    return;
  }
  RECT now;
  GetWindowRect(hwnd_, &now);
  SetWindowPos(hwnd_, nullptr, 0, 0, now.right - now.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- handlers

void T_mainForm::FormCreate() {
  // ApplyVersionAndLanguage reads the caption and version from this reader.
  version_info_ = std::make_unique<TVersionInfo>(static_cast<void*>(GetModuleHandleA(nullptr)));
  ExampleMemo.SetText("");
  // The memo is cleared before the sample link is set again.
  ExampleMemo.SetText(SampleLink());
}

void T_mainForm::FormActivate() {
  // A coin of 1 shows ferbLabel, any other value shows qorLabel.
  const bool ferb = options_.partner_coin() == 1;
  qorLabel.SetVisible(!ferb);
  ferbLabel.SetVisible(ferb);

  // A documents folder in the options replaces the system's.
  documents_ = options_.documents_folder ? options_.documents_folder() : DocumentsFolder();
  SaveAdvDirectoryEdit.SetText(documents_);

  {
    const RegistrySettings settings(options_.settings_root);
    const RegKey key = settings.OpenKey(kSettingsKey);  // released on every path
    // Without the settings key the default language applies; with it the stored language is read.
    if (!key) {
      ApplyVersionAndLanguage(kDefaultLanguage);
    } else {
      language_ = ReadLanguage(options_.settings_root);
      ApplyVersionAndLanguage(language_);
    }
  }
  // The window shrinks to the compact height once the settings are applied.
  SetClientHeight(design::kCompactClientHeight);
}

void T_mainForm::ApplyVersionAndLanguage(int32_t language) {
  language_ = language;
  // Without a version reader (no version resource) the designed caption and text stay.
  if (version_info_) {
    SetWindowTextA(hwnd_, version_info_->GetValue("ProductName").c_str());
    MainStatusBar.SetPanelText(0, kVersionPrefix + version_info_->GetValue("FileVersion"));
  }
  // Only a language other than the default is written, so choosing the default stores nothing.
  if (language_ != kDefaultLanguage) WriteRegInteger(kSettingsKey, kLanguageValueName, language_, options_.settings_root);
}

void T_mainForm::ProxyALCheckBoxClick() {
  const bool ticked = ProxyALCheckBox.Checked();
  // The height and the proxy fields both follow the tick: ticked gives the proxy height and
  // enabled fields.
  SetClientHeight(ticked ? design::kProxyClientHeight : design::kCompactClientHeight);
  ServerALEdit.SetEnabled(ticked);
  PortALEdit.SetEnabled(ticked);
}

// Each link opens through the options' open when one is set, otherwise through ShellOpen.
void T_mainForm::SiteLabelClick() { options_.open ? options_.open(kSiteAddress) : ShellOpen(kSiteAddress); }
void T_mainForm::ferbLabelClick() { options_.open ? options_.open(kPartnerAAddress) : ShellOpen(kPartnerAAddress); }
void T_mainForm::qorLabelClick() { options_.open ? options_.open(kPartnerBAddress) : ShellOpen(kPartnerBAddress); }
void T_mainForm::OpenLabelClick() {
  // The folder is opened as typed, even when the field is empty.
  const std::string folder = SaveAdvDirectoryEdit.Text();
  options_.open ? options_.open(folder) : ShellOpen(folder);
}

void T_mainForm::StartAdvToolButtonClick() {
  // Counts nested jobs (one may start during another's encoder wait); a close request made
  // meanwhile is carried out once the outermost job has returned.
  struct Running {
    T_mainForm& form;
    // Example: an outer job makes the count 1, a nested one 2; a close during the nested job sets
    // the flag; its return leaves 1 and posts nothing; the outer's return reaches 0 and posts
    // WM_CLOSE, which OnClose now carries out. Posting, not sending, lets the click's handler
    // return first, and a destroyed window posts nothing.
    explicit Running(T_mainForm& f) : form(f) { ++form.running_jobs_; }
    ~Running() {
      if (--form.running_jobs_ == 0 && form.close_requested_ && form.hwnd_) {
        form.close_requested_ = false;
        PostMessageA(form.hwnd_, WM_CLOSE, 0, 0);
      }
    }
  } running(*this);
  downloader_->StartAdvToolButtonClick();
}

void T_mainForm::StopButtonClick() { downloader_->StopButtonClick(); }

// ---- what the job needs of the window

std::string T_mainForm::LinkText() { return LinkAdvEdit.Text(); }
std::string T_mainForm::SaveFolder() { return SaveAdvDirectoryEdit.Text(); }
int T_mainForm::FormatIndex() { return AviALComboBox.CurSel(); }
bool T_mainForm::ProxyTicked() { return ProxyALCheckBox.Checked(); }
std::string T_mainForm::ProxyServer() { return ServerALEdit.Text(); }
std::string T_mainForm::ProxyPort() { return PortALEdit.Text(); }

// Enabling the save folder also enables its button when it has one.
void T_mainForm::SetControlEnabled(JobControl control, bool enabled) {
  switch (control) {
    case JobControl::Start: StartAdvToolButton.SetEnabled(enabled); break;
    case JobControl::SaveFolder:
      SaveAdvDirectoryEdit.SetEnabled(enabled);
      if (SaveAdvDirectoryEdit.button()) EnableWindow(SaveAdvDirectoryEdit.button(), enabled);
      break;
    case JobControl::OpenLink: OpenLabel.SetEnabled(enabled); break;
    case JobControl::Format: AviALComboBox.SetEnabled(enabled); break;
    case JobControl::Link: LinkAdvEdit.SetEnabled(enabled); break;
    case JobControl::Stop: StopButton.SetEnabled(enabled); break;
  }
}

void T_mainForm::ShowError(const std::string& text) {
  // A show_error in the options replaces the centred error box; ask_yes_no below likewise replaces
  // the question.
  if (options_.show_error) return options_.show_error(text);
  CentredMessageBox(hwnd_, text, "Error", MB_OK | MB_ICONERROR);
}

Answer T_mainForm::AskYesNo(const std::string& text) {
  if (options_.ask_yes_no) return options_.ask_yes_no(text);
  return AskQuestion(hwnd_, "Information", text);
}

// The progress and panel calls pass straight to the status bar.
void T_mainForm::SetProgressMax(int max) { MainStatusBar.SetProgressMax(max); }
void T_mainForm::SetProgressPosition(int position) { MainStatusBar.SetProgressPosition(position); }
void T_mainForm::SetPanelText(int panel, const std::string& text) { MainStatusBar.SetPanelText(panel, text); }
void T_mainForm::RepaintStatusBar() { MainStatusBar.Repaint(); }
// Lets the application process waiting messages while a job runs inside a click's handler.
void T_mainForm::HandlePendingMessages() { app_.HandlePendingMessages(); }
