// The window as created: every control's kind, parent, place, text and state against the
// layout, the frame, a second DPI, and the one overlap drawn the right way round.
#include "main_form_fixture.h"

#include <cstdlib>
#include <cstring>

#include "job/site.h"
#include "main/links.h"
#include "platform/ui/font.h"

namespace {

// Table: the designed rectangle (the logo's size follows its picture, which is the designed 205 x 50).
// FitsText: the designed rectangle, and the text fits it in the font the label draws with.
// InItsPanel: the designed size, at its designed distance into the status bar's panel it lies in
// (the panel moves when the transfer panel needs more room in the bar's font).
enum class Place { Table, FitsText, TextWidthCentred, TextWidthFromLeft, Docked, InItsPanel };

struct Row {
  ControlId id;
  const char* kind;  // window class
  LayoutParent parent;
  const char* text;  // nullptr: not compared
  bool enabled;
  bool visible;
  Place place;
};

const Row kRows[] = {
    {ControlId::MainStatusBar, "msctls_statusbar32", LayoutParent::Window, nullptr, true, true, Place::Docked},
    {ControlId::StopButton, "QbPictureButton", LayoutParent::MainStatusBar, "", false, true, Place::InItsPanel},
    {ControlId::Panel1, "QbPanel", LayoutParent::Window, "", true, true, Place::Table},
    {ControlId::LogoImage, "QbPictureBox", LayoutParent::Panel1, "", true, true, Place::Table},
    {ControlId::StartAdvToolButton, "QbFlatButton", LayoutParent::Panel1, "Start", true, true, Place::Table},
    {ControlId::SaveToHTMLabel, "QbRichLabel", LayoutParent::Panel1, "Save To:", true, true, Place::FitsText},
    {ControlId::LinkHTMLabel, "QbRichLabel", LayoutParent::Panel1, "Link:", true, true, Place::FitsText},
    {ControlId::ExampleHTMLabel, "QbRichLabel", LayoutParent::Panel1, "Example:", true, true, Place::FitsText},
    {ControlId::SiteLabel, "QbLinkLabel", LayoutParent::Panel1, kSiteAddress, true, true, Place::TextWidthCentred},
    {ControlId::ferbLabel, "QbLinkLabel", LayoutParent::Panel1, kPartnerAAddress, true, true, Place::TextWidthCentred},
    {ControlId::NoteHTMLabel, "QbRichLabel", LayoutParent::Panel1,
     "Note: if you get audio but no video, you might be missing an video codec ", true, true, Place::FitsText},
    {ControlId::SaveAsHTMLabel, "QbRichLabel", LayoutParent::Panel1, "Save As:", true, true, Place::FitsText},
    {ControlId::OpenLabel, "QbLinkLabel", LayoutParent::Panel1, "Open ...", true, true, Place::TextWidthFromLeft},
    {ControlId::qorLabel, "QbLinkLabel", LayoutParent::Panel1, kPartnerBAddress, true, false, Place::TextWidthCentred},
    {ControlId::LinkAdvEdit, "Edit", LayoutParent::Panel1, "", true, true, Place::Table},
    {ControlId::ExampleMemo, "Edit", LayoutParent::Panel1, "http://youtube.com/watch?v=tcxhOGyrCtI", true, true,
     Place::Table},
    {ControlId::SaveAdvDirectoryEdit, "Edit", LayoutParent::Panel1, "", true, true, Place::Table},
    {ControlId::AviALComboBox, "ComboBox", LayoutParent::Panel1, "AVI", true, true, Place::Table},
    {ControlId::ProxyALCheckBox, "QbFlatCheckBox", LayoutParent::Panel1, "Use HTTP proxy", true, true,
     Place::TextWidthFromLeft},
    {ControlId::ServerALStaticText, "QbStaticText", LayoutParent::Panel1, "Server", true, true, Place::TextWidthFromLeft},
    {ControlId::ServerALEdit, "Edit", LayoutParent::Panel1, "", false, true, Place::Table},
    {ControlId::PortALStaticText, "QbStaticText", LayoutParent::Panel1, "Port", true, true, Place::TextWidthFromLeft},
    {ControlId::PortALEdit, "Edit", LayoutParent::Panel1, "", false, true, Place::Table},
};
static_assert(std::size(kRows) == kControlCount, "one row per control");

using LayoutTest = MainFormTest;

// The Stop panel's left edge as designed: the two panels before it and the bar's gap.
const int kStopPanelLeft = kStatusPanels[0].width + kStatusPanels[1].width + 2;
int StopPanelLeft(const T_mainForm& f) { return f.MainStatusBar.PanelRect(PanelIndex(StatusPanel::Stop)).left; }

HWND ParentWindow(const T_mainForm& f, LayoutParent p) {
  switch (p) {
    case LayoutParent::Window: return f.hwnd();
    case LayoutParent::MainStatusBar: return f.MainStatusBar.hwnd();
    case LayoutParent::Panel1: return f.Panel1.hwnd();
  }
  return nullptr;
}

TEST_F(LayoutTest, EveryControlIsWhereAndWhatTheLayoutSays) {
  T_mainForm& f = Make();
  for (const Row& row : kRows) {
    const ControlPlace& place = DesignedPlace(row.id);
    SCOPED_TRACE(place.name);
    const HWND w = f.ControlWindow(row.id);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_STRCASEEQ(ClassOf(w).c_str(), row.kind);
    EXPECT_EQ(GetParent(w), ParentWindow(f, row.parent));
    if (row.text) {
      EXPECT_EQ(Text(w), row.text);
    }
    EXPECT_EQ(IsWindowEnabled(w) != FALSE, row.enabled);
    EXPECT_EQ((GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE) != 0, row.visible);

    const RECT r = RectInParent(w);
    const DesignRect& d = place.rect;
    switch (row.place) {
      case Place::Table:
      case Place::Docked:
        EXPECT_EQ(r.left, d.left);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.right - r.left, d.width);
        EXPECT_EQ(r.bottom - r.top, d.height);
        break;
      case Place::TextWidthCentred:
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.bottom - r.top, d.height);
        EXPECT_NEAR((r.left + r.right) / 2.0, design::kLinkCentreX, 2.0);
        EXPECT_GT(r.right - r.left, 100);  // the whole address, not a fixed box
        break;
      case Place::TextWidthFromLeft:
        EXPECT_EQ(r.left, d.left);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.bottom - r.top, d.height);
        EXPECT_GT(r.right - r.left, 15);
        break;
      case Place::InItsPanel:
        EXPECT_EQ(r.left - StopPanelLeft(f), d.left - kStopPanelLeft);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.right - r.left, d.width);
        EXPECT_EQ(r.bottom - r.top, d.height);
        break;
      case Place::FitsText: {
        EXPECT_EQ(r.left, d.left);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.right - r.left, d.width);
        EXPECT_EQ(r.bottom - r.top, d.height);
        const auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
        EXPECT_LE(ui::MeasureText(font, Text(w)).cx, d.width) << "the text does not fit";
        break;
      }
    }
  }
}

TEST_F(LayoutTest, TheWebLinksTakeTheWidthOfTheirOwnTexts) {
  T_mainForm& f = Make();
  const auto width = [](HWND w) { return RectInParent(w).right - RectInParent(w).left; };
  EXPECT_NE(width(f.SiteLabel.hwnd()), width(f.ferbLabel.hwnd()));
  EXPECT_NE(width(f.ferbLabel.hwnd()), width(f.qorLabel.hwnd()));
}

TEST_F(LayoutTest, TheWindowIsMadeHiddenWithItsFrameCaptionAndDesignedClientSize) {
  T_mainForm& f = Make();
  EXPECT_FALSE(IsWindowVisible(f.hwnd()));
  EXPECT_EQ(Text(f.hwnd()), "_mainForm");
  const LONG_PTR style = GetWindowLongPtrA(f.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));
  const SIZE client = ClientSize(f.hwnd());
  EXPECT_EQ(client.cx, 556);
  EXPECT_EQ(client.cy, 289);
  EXPECT_TRUE(GetClassLongPtrA(f.hwnd(), GCLP_HICON));
  // The taskbar button's window shows the program's icon too.
  const HWND owner = GetWindow(f.hwnd(), GW_OWNER);
  ASSERT_TRUE(owner);
  const auto own = static_cast<LONG_PTR>(SendMessageA(owner, WM_GETICON, ICON_BIG, 0));
  EXPECT_EQ(own ? own : GetClassLongPtrA(owner, GCLP_HICON), GetClassLongPtrA(f.hwnd(), GCLP_HICON));
  // Centred on the screen.
  RECT outer;
  GetWindowRect(f.hwnd(), &outer);
  EXPECT_NEAR((outer.left + outer.right) / 2.0, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1.0);
  EXPECT_NEAR((outer.top + outer.bottom) / 2.0, GetSystemMetrics(SM_CYSCREEN) / 2.0, 1.0);
  EXPECT_FALSE(f.Activated());
}

TEST_F(LayoutTest, TheLinkFieldLiesAboveTheFootOfTheExampleLabel) {
  T_mainForm& f = Make();
  const POINT overlap{70, 170};  // in the 3 pixels both cover
  const RECT label = RectInParent(f.ExampleHTMLabel.hwnd());
  const RECT edit = RectInParent(f.LinkAdvEdit.hwnd());
  ASSERT_TRUE(PtInRect(&label, overlap) && PtInRect(&edit, overlap));
  EXPECT_EQ(ChildWindowFromPointEx(f.Panel1.hwnd(), overlap, CWP_SKIPINVISIBLE), f.LinkAdvEdit.hwnd());
}

int FontHeight(HWND w) {
  const auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
  LOGFONTA lf{};
  if (!font || !GetObjectA(font, sizeof(lf), &lf)) return 0;
  return std::abs(lf.lfHeight);
}

TEST_F(LayoutTest, AtAnotherDpiPlacesSizesAndFontsScaleInProportion) {
  T_mainForm& at96 = Make(96);
  std::vector<RECT> designed;
  for (int i = 0; i < kControlCount; ++i) designed.push_back(RectInParent(at96.ControlWindow(static_cast<ControlId>(i))));
  const int font96 = FontHeight(at96.LinkAdvEdit.hwnd());
  const int small96 = FontHeight(at96.ExampleMemo.hwnd());
  const int window96 = FontHeight(at96.ServerALEdit.hwnd());
  const int stop_panel96 = StopPanelLeft(at96);
  form_.reset();

  T_mainForm& at144 = Make(144);
  const SIZE client = ClientSize(at144.hwnd());
  EXPECT_EQ(client.cx, 834);
  EXPECT_EQ(client.cy, 434);
  for (const Row& row : kRows) {
    SCOPED_TRACE(DesignedPlace(row.id).name);
    const RECT r = RectInParent(at144.ControlWindow(row.id));
    const RECT& d = designed[static_cast<size_t>(row.id)];
    EXPECT_NEAR(r.top, d.top * 1.5, 1.5);
    if (row.place == Place::TextWidthCentred) {
      EXPECT_NEAR((r.left + r.right) / 2.0, design::kLinkCentreX * 1.5, 2.0);
    } else if (row.place == Place::InItsPanel) {
      EXPECT_NEAR(r.left - StopPanelLeft(at144), (d.left - stop_panel96) * 1.5, 2.0);
      EXPECT_NEAR(r.right - r.left, (d.right - d.left) * 1.5, 1.5);
    } else {
      EXPECT_NEAR(r.left, d.left * 1.5, 1.5);
    }
    if (row.place == Place::Table || row.place == Place::Docked || row.place == Place::FitsText) {
      EXPECT_NEAR(r.right - r.left, (d.right - d.left) * 1.5, 1.5);
      // The system sizes a closed drop-down list from its font: allow it a few pixels.
      EXPECT_NEAR(r.bottom - r.top, (d.bottom - d.top) * 1.5, row.id == ControlId::AviALComboBox ? 3.0 : 1.5);
    }
  }
  ASSERT_GT(font96, 0);
  EXPECT_NEAR(FontHeight(at144.LinkAdvEdit.hwnd()), font96 * 1.5, 1.0);
  EXPECT_NEAR(FontHeight(at144.ExampleMemo.hwnd()), small96 * 1.5, 1.0);
  EXPECT_NEAR(FontHeight(at144.ServerALEdit.hwnd()), window96 * 1.5, 1.0);
}

TEST_F(LayoutTest, ResizingMovesOnlyTheDockedControls) {
  T_mainForm& f = Make();
  const RECT start = RectInParent(f.StartAdvToolButton.hwnd());
  RECT outer;
  GetWindowRect(f.hwnd(), &outer);
  SetWindowPos(f.hwnd(), nullptr, 0, 0, outer.right - outer.left - 100, outer.bottom - outer.top + 40,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE client = ClientSize(f.hwnd());
  const RECT bar = RectInParent(f.MainStatusBar.hwnd());
  EXPECT_EQ(bar.bottom, client.cy);
  EXPECT_EQ(bar.right - bar.left, client.cx);
  const RECT panel = RectInParent(f.Panel1.hwnd());
  EXPECT_EQ(panel.bottom, bar.top);
  EXPECT_EQ(panel.right, client.cx);
  const RECT moved = RectInParent(f.StartAdvToolButton.hwnd());
  EXPECT_EQ(moved.left, start.left);
  EXPECT_EQ(moved.top, start.top);
}

}  // namespace
