// Every text the job shows, measured where it is drawn: at 96, 120 and 144 dpi, in a font as wide
// as Windows' status-bar font (DejaVu Sans 9 pt stands in for Segoe UI 9 pt, which these machines
// lack), in Wine's own status-bar font and in the designed 8-point Tahoma, each form the bar draws
// fits its room in the bar's real font (its extent on the bar's own DC) and says what the moment
// needs.
#include "main_form_fixture.h"

#include <chrono>
#include <functional>
#include <optional>

#include "main/main_form_job_window.h"
#include "platform/ui/font.h"

namespace {

struct FontCase {
  const char* name;
  std::function<ui::Font(int dpi)> make;
};

// The system's status-bar font (made at the system's dpi) at another dpi.
ui::Font WineStatusFont(int dpi) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return ui::Font();
  metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, dpi, SystemDpi());
  return ui::Font(CreateFontIndirectA(&metrics.lfStatusFont));
}

const FontCase kFonts[] = {
    {"DejaVu Sans 9 pt", [](int dpi) { return ui::MakeFont({"DejaVu Sans", 12, false, false}, dpi); }},
    {"Wine's status-bar font", WineStatusFont},
    {"Tahoma 8 pt", [](int dpi) { return ui::MakeFont({"Tahoma", 11, false, false}, dpi); }},
};

int Extent(HWND bar, const std::string& text) {
  HDC dc = GetDC(bar);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
  return size.cx;
}

class TextsTest : public MainFormTest {
 protected:
  FormJobWindow& Adapter(int dpi, HFONT font) {
    adapter_.reset();
    Make(dpi);
    SendMessageA(Bar().hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    services_ = TestServices(dpi);
    services_.clock = [this] { return now_; };
    services_.taskbar_progress = [](HWND, TBPFLAG, int) {};
    services_.taskbar_tooltip = [](HWND, const std::string&) {};
    services_.decimal_separator = [] { return '.'; };
    adapter_.emplace(*form_, form_->Controls(), form_->End(), app_, services_);
    return *adapter_;
  }
  void TearDown() override {
    adapter_.reset();
    MainFormTest::TearDown();
  }
  ui::StatusBar& Bar() { return form_->MainStatusBar; }

  // What the panel draws now fits its room whole, and holds `needed`.
  void ExpectShown(StatusPanel panel, const std::string& needed) {
    const int index = PanelIndex(panel);
    const std::string drawn = Bar().DrawnText(index);
    const RECT room = Bar().TextRoom(index);
    EXPECT_LE(Extent(Bar().hwnd(), drawn), room.right - room.left) << "'" << drawn << "' is cut";
    EXPECT_NE(drawn.find(needed), std::string::npos) << "'" << drawn << "' lacks '" << needed << "'";
  }

  // A transfer measured over five seconds at 1000 bytes a second, with `left` bytes to come.
  void Transfer(FormJobWindow& w, int64_t bytes, int64_t total, int64_t left) {
    w.TransferStarting();
    w.Gained(0, left + 5000);
    w.Transferred(0, total);
    now_ += std::chrono::seconds(5);
    w.Gained(5000, left);
    w.Transferred(bytes, total);
  }

  FormServices services_;
  std::optional<FormJobWindow> adapter_;
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

TEST_F(TextsTest, EveryTextOfTheJobFitsWhereItIsDrawn) {
  ASSERT_TRUE(ui::FontFaceInstalled("DejaVu Sans")) << "the stand-in for Segoe UI is missing (fonts-dejavu-core)";
  for (const int dpi : {96, 120, 144}) {
    for (const FontCase& f : kFonts) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(dpi) + " dpi");
      const ui::Font font = f.make(dpi);
      ASSERT_TRUE(font);
      FormJobWindow& w = Adapter(dpi, font.get());

      // The widest count, with the longest times left beside the percentage.
      Transfer(w, 999999999, 1000000000, 3599 * 1000);
      ExpectShown(StatusPanel::Transfer, "  1000.00 Mb of 1000.00 Mb");
      ExpectShown(StatusPanel::Progress, "about 59 min 59 s left");
      Transfer(w, 999999999, 1000000000, 359940 * 1000);
      ExpectShown(StatusPanel::Progress, "about 99 h 59 min left");

      // A retry: what broke off beside the percentage, the countdown and the try in the panel.
      for (const char* what : {"Connection timed out", "Server answered 503"}) {
        w.WaitingToRetry({what, 999999999, 1000000000, 600, 5, 5});
        ExpectShown(StatusPanel::Transfer, "in 600 s (5 of 5)");
        ExpectShown(StatusPanel::Progress, what);
      }
      w.FetchCompleted();

      // The conversion: its stage beside the percentage, its times (hours too) in the panel.
      w.Converting();
      w.ConversionAdvanced({OutputFormat::Mpeg, 3599800, 3599900, false});
      ExpectShown(StatusPanel::Transfer, "9:59:58 of 9:59:59");
      ExpectShown(StatusPanel::Progress, "Converting to MPEG");
      w.ConversionAdvanced({OutputFormat::Mpeg, 0, std::nullopt, false});
      ExpectShown(StatusPanel::Transfer, "Converting to MPEG...");
      w.ConversionEnded();

      // The room came from the progress bar: Stop still lies wholly in its own panel.
      RECT stop;
      GetWindowRect(form_->StopButton.hwnd(), &stop);
      MapWindowPoints(nullptr, Bar().hwnd(), reinterpret_cast<POINT*>(&stop), 2);
      const RECT panel = Bar().PanelRect(PanelIndex(StatusPanel::Stop));
      EXPECT_GE(stop.left, panel.left);
      EXPECT_LE(stop.right, panel.right);
    }
  }
}

}  // namespace
