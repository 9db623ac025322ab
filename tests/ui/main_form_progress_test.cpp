// How the download job's moments show in the main window (FormJobWindow over a real window): the
// progress panel, the transfer text, the six controls of the busy and idle states, and the
// taskbar button's states.
#include "main_form_fixture.h"

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <optional>

#include "main/main_form_job_window.h"

namespace {

struct Taskbar {
  TBPFLAG state;
  int percent;
  bool operator==(const Taskbar&) const = default;
};

// The enabled states of Start, the folder field, "Open ...", the format list, the link field, Stop.
using Enabled = std::vector<bool>;

class ProgressTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    Make();
    services_ = TestServices();
    services_.taskbar_progress = [this](HWND, TBPFLAG state, int percent) { taskbar_.push_back({state, percent}); };
    services_.decimal_separator = [this] { return separator_; };
    services_.taskbar_tooltip = [this](HWND, const std::string& text) { tooltips_.push_back(text); };
    services_.clock = [this] { return now_; };
    adapter_.emplace(*form_, form_->Controls(), form_->End(), app_, services_);
  }
  void TearDown() override {
    adapter_.reset();
    MainFormTest::TearDown();
  }
  Enabled Controls() const {
    auto on = [](HWND w) { return IsWindowEnabled(w) != FALSE; };
    const T_mainForm& f = *form_;
    return {on(f.StartAdvToolButton.hwnd()), on(f.SaveAdvDirectoryEdit.hwnd()), on(f.OpenLabel.hwnd()),
            on(f.AviALComboBox.hwnd()),      on(f.LinkAdvEdit.hwnd()),          on(f.StopButton.hwnd())};
  }
  ui::StatusBar& Bar() { return form_->MainStatusBar; }
  // Handles the window's messages until `done`, for at most 8 s (a tip shows after its delay).
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      app_.HandlePendingMessages();
      if (done()) return true;
      Sleep(20);
    }
    return done();
  }

  FormServices services_;
  std::optional<FormJobWindow> adapter_;
  std::vector<Taskbar> taskbar_;
  std::vector<std::string> tooltips_;
  char separator_ = '.';
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

struct TransferCase {
  const char* name;
  int64_t bytes;
  std::optional<int64_t> total;
  int position;
  std::string text;
  Taskbar taskbar;
};

TEST_F(ProgressTest, ATransferShowsItsPercentageAndText) {
  const TransferCase cases[] = {
      {"first block", 1536, 2100000, 0, "  2 Kb of 2.10 Mb", {TBPF_NORMAL, 0}},
      {"end of the body", 2100000, 2100000, 100, "  2.10 Mb of 2.10 Mb", {TBPF_NORMAL, 100}},
      {"beyond 32 bits", 3000000000, 6000000000, 50, "  3000.00 Mb of 6000.00 Mb", {TBPF_NORMAL, 50}},
      // No length announced: the panels keep what they show; the button shows a moving bar.
      {"no total", 5000, std::nullopt, 50, "  3000.00 Mb of 6000.00 Mb", {TBPF_INDETERMINATE, 0}},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.name);
    adapter_->Transferred(c.bytes, c.total);
    EXPECT_EQ(Bar().ProgressPosition(), c.position);
    EXPECT_EQ(Bar().PanelText(3), c.text);
    EXPECT_EQ(taskbar_.back(), c.taskbar);
  }
}

// Each update of a transfer is one paint of the bar, drawn before it returns, and hands the
// system bar no text (each hand-over would repaint it once more).
TEST_F(ProgressTest, AnUpdateIsOnePaintOfTheBar) {
  struct Seen {
    int paints = 0;
    int texts = 0;
  } seen;
  const auto count = [](HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) -> LRESULT {
    auto* s = reinterpret_cast<Seen*>(data);
    if (msg == WM_PAINT) ++s->paints;
    if (msg == SB_SETTEXTA || msg == SB_SETTEXTW) ++s->texts;
    return DefSubclassProc(w, msg, wp, lp);
  };
  form_->Show(SW_SHOWNORMAL);
  app_.HandlePendingMessages();
  SetWindowSubclass(Bar().hwnd(), count, 1, reinterpret_cast<DWORD_PTR>(&seen));
  for (int64_t bytes : {100000, 200000, 300000}) {
    seen = {};
    adapter_->Transferred(bytes, 1000000);
    EXPECT_EQ(seen.paints, 1) << bytes;
    EXPECT_EQ(seen.texts, 0) << bytes;
  }
  RemoveWindowSubclass(Bar().hwnd(), count, 1);
}

TEST_F(ProgressTest, SizesAreWrittenWithTheSeparatorOfTheMoment) {
  separator_ = ',';
  adapter_->Transferred(1500000, 3000000);
  EXPECT_EQ(Bar().PanelText(3), "  1,50 Mb of 3,00 Mb");
  separator_ = '.';
  adapter_->Transferred(2500000, 3000000);
  EXPECT_EQ(Bar().PanelText(3), "  2.50 Mb of 3.00 Mb");
}

TEST_F(ProgressTest, AStartingTransferResetsTheBarAndKeepsTheText) {
  adapter_->Transferred(70, 100);
  Bar().SetProgressMax(250);
  adapter_->TransferStarting();
  EXPECT_EQ(Bar().ProgressPosition(), 0);
  EXPECT_EQ(Bar().ProgressMax(), 100);
  EXPECT_EQ(Bar().PanelText(3), "  70 b of 100 b") << "the previous job's text stays until its first block";
}

TEST_F(ProgressTest, BusyAndIdleSetTheSixControls) {
  const Enabled idle{true, true, true, true, true, false};
  adapter_->ControlsIdle();
  EXPECT_EQ(Controls(), idle);
  adapter_->Busy();
  EXPECT_EQ(Controls(), (Enabled{false, false, false, false, false, true}));
  EXPECT_EQ(taskbar_, (std::vector<Taskbar>{{TBPF_INDETERMINATE, 0}})) << "until the first length is known";
  adapter_->ControlsIdle();
  EXPECT_EQ(Controls(), idle);
}

// Which of the six controls was enabled or disabled, in the order it happened ("+Stop", "-Start").
class EnableOrder {
 public:
  explicit EnableOrder(const T_mainForm& f)
      : windows_{{f.StartAdvToolButton.hwnd(), "Start"}, {f.SaveAdvDirectoryEdit.hwnd(), "Folder"},
                 {f.OpenLabel.hwnd(), "Open"},           {f.AviALComboBox.hwnd(), "Format"},
                 {f.LinkAdvEdit.hwnd(), "Link"},         {f.StopButton.hwnd(), "Stop"}} {
    for (const auto& [window, name] : windows_)
      SetWindowSubclass(window, Record, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(name));
  }
  ~EnableOrder() {
    for (const auto& [window, name] : windows_) RemoveWindowSubclass(window, Record, reinterpret_cast<UINT_PTR>(this));
  }
  std::vector<std::string> seen;

 private:
  static LRESULT CALLBACK Record(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR self, DWORD_PTR name) {
    if (msg == WM_ENABLE) {
      const std::string control = reinterpret_cast<const char*>(name);
      reinterpret_cast<EnableOrder*>(self)->seen.push_back((wp ? "+" : "-") + control);
    }
    return DefSubclassProc(w, msg, wp, lp);
  }
  std::vector<std::pair<HWND, const char*>> windows_;
};

// One by one in the rows' order; Stop goes off first and comes on last.
TEST_F(ProgressTest, TheSixControlsSwitchInTheirRowsOrder) {
  adapter_->ControlsIdle();
  EnableOrder order(*form_);
  adapter_->Busy();
  EXPECT_EQ(order.seen, (std::vector<std::string>{"-Start", "-Folder", "-Open", "-Format", "-Link", "+Stop"}));
  order.seen.clear();
  adapter_->ControlsIdle();
  EXPECT_EQ(order.seen, (std::vector<std::string>{"-Stop", "+Start", "+Folder", "+Open", "+Format", "+Link"}));
}

// The fetch's ends: the bar full after a complete or stopped one; a failure stays on the button
// until the job has ended (its report answered).
TEST_F(ProgressTest, TheFetchsEndsAndTheJobsEndOnTheBarAndTheButton) {
  adapter_->Transferred(30, 100);
  adapter_->FetchCompleted();
  EXPECT_EQ(Bar().ProgressPosition(), 100);
  EXPECT_EQ(Bar().PanelText(3), "  30 b of 100 b") << "the count reached stays";
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NORMAL, 100}));
  adapter_->JobEnded();
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NOPROGRESS, 0}));

  adapter_->TransferStarting();
  adapter_->Transferred(30, 100);
  adapter_->FetchFailed();
  EXPECT_EQ(Bar().ProgressPosition(), 30) << "a failed fetch leaves the bar where it was";
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_ERROR, 100}));
  adapter_->ControlsIdle();
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_ERROR, 100}));
  adapter_->JobEnded();
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NOPROGRESS, 0}));
}

// A retry wait's text goes once the transfer goes on or the fetch ends: replaced by the count when
// a length is known, otherwise the text it covered comes back.
TEST_F(ProgressTest, ARetryWaitsTextGoesWhenTheTransferGoesOnOrTheFetchEnds) {
  const struct {
    const char* name;
    std::function<void(FormJobWindow&)> then;
    std::string text;
  } cases[] = {
      {"bytes without a length", [](FormJobWindow& w) { w.Transferred(5000, std::nullopt); }, "  30 b of 100 b"},
      {"bytes with a length", [](FormJobWindow& w) { w.Transferred(60, 100); }, "  60 b of 100 b"},
      {"fetch completed", [](FormJobWindow& w) { w.FetchCompleted(); }, "  30 b of 100 b"},
      {"fetch failed", [](FormJobWindow& w) { w.FetchFailed(); }, "  30 b of 100 b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    adapter_->Transferred(30, 100);
    RetryWait wait{"Server answered 503", 0, std::nullopt, 2, 1, 5};
    adapter_->WaitingToRetry(wait);
    wait.seconds = 1;
    adapter_->WaitingToRetry(wait);
    EXPECT_EQ(Bar().PanelText(3), "  Server answered 503, retrying in 1 s (1 of 5)");
    c.then(*adapter_);
    EXPECT_EQ(Bar().PanelText(3), c.text);
    // Once gone, the wait's text does not come back, nor is the text it covered put back again.
    adapter_->Transferred(70, 100);
    adapter_->Transferred(80, std::nullopt);
    adapter_->FetchCompleted();
    EXPECT_EQ(Bar().PanelText(3), "  70 b of 100 b");
  }
}

// While the encoder runs the panels show how far it is; afterwards the transfer's figures again.
TEST_F(ProgressTest, AConversionShowsItsShareThenTheTransferAgain) {
  adapter_->Transferred(100, 100);
  adapter_->FetchCompleted();
  adapter_->Converting();
  adapter_->ConversionAdvanced({OutputFormat::Avi, 0, std::nullopt, false});
  EXPECT_TRUE(Bar().ProgressMoving());
  EXPECT_EQ(Bar().PanelText(1), "") << "no figure while the length is unknown";
  EXPECT_EQ(Bar().PanelText(3), "  Converting to AVI...");
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_INDETERMINATE, 0}));

  adapter_->ConversionAdvanced({OutputFormat::Avi, 4200, 19000, false});
  EXPECT_FALSE(Bar().ProgressMoving());
  EXPECT_EQ(Bar().PanelText(1), "22%");
  EXPECT_EQ(Bar().PanelText(3), "  Converting to AVI: 0:42 of 3:10");
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NORMAL, 22}));
  EXPECT_EQ(tooltips_.back(), "Converting to AVI: 0:42 of 3:10");
  adapter_->ConversionAdvanced({OutputFormat::Avi, 19000, 19000, true});
  EXPECT_EQ(Bar().PanelText(1), "100%");

  adapter_->ConversionEnded();
  EXPECT_FALSE(Bar().ProgressMoving());
  EXPECT_EQ(Bar().ProgressPosition(), 100);
  EXPECT_EQ(Bar().PanelText(3), "  100 b of 100 b");
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NORMAL, 100}));
  EXPECT_EQ(tooltips_.back(), "");
  EXPECT_FALSE(Controls().back()) << "Stop is off again";
}

// The moving bar stops when the encoder gives a length after all, and when it ends.
TEST_F(ProgressTest, TheMovingBarEndsWithTheConversion) {
  adapter_->Transferred(50, 100);
  adapter_->FetchCompleted();
  adapter_->Converting();
  adapter_->ConversionAdvanced({OutputFormat::Mpeg, 0, std::nullopt, false});
  EXPECT_EQ(Bar().PanelText(3), "  Converting to MPEG...");
  adapter_->ConversionEnded();
  EXPECT_FALSE(Bar().ProgressMoving());
  EXPECT_EQ(Bar().PanelText(1), "100%");
  EXPECT_EQ(Bar().PanelText(3), "  50 b of 100 b");
}

// The speed and time left are in the progress panel's tooltip and its accessible description,
// and on the taskbar button; during a retry wait they say the wait's text; the transfer text
// stays as it is.
TEST_F(ProgressTest, TheTipTellsTheSpeedAndTimeLeftOrTheWait) {
  using std::chrono::seconds;
  auto description = [this] { return Bar().Describe().items.at(1).description; };
  adapter_->TransferStarting();
  EXPECT_EQ(Bar().ProgressTip(), "");
  // As the fetch tells it: what the file gained, then the count.
  auto arrived = [this](int64_t bytes) {
    adapter_->Gained(bytes, 217000000 - bytes);
    adapter_->Transferred(bytes, 217000000);
  };
  arrived(0);
  now_ += seconds(5);
  arrived(12050000);
  EXPECT_EQ(Bar().PanelText(3), "  12.05 Mb of 217.00 Mb");
  EXPECT_EQ(Bar().ProgressTip(), "2.41 Mb/s, about 1 min 26 s left");
  EXPECT_EQ(description(), "2.41 Mb/s, about 1 min 26 s left");
  EXPECT_EQ(tooltips_.back(), "2.41 Mb/s, about 1 min 26 s left");

  // A stall: nothing arrives, yet the speed asked for falls, on the button too.
  now_ += seconds(10);
  EXPECT_EQ(Bar().ProgressTip(), "0 b/s");
  adapter_->HandlePendingMessages();
  EXPECT_EQ(tooltips_.back(), "0 b/s");

  const RetryWait wait{"Connection lost", 12050000, 217000000, 4, 2, 5};
  adapter_->WaitingToRetry(wait);
  EXPECT_EQ(description(), "Connection lost at 12.05 Mb of 217.00 Mb, retrying in 4 s (2 of 5)");
  EXPECT_EQ(tooltips_.back(), description());

  arrived(13000000);
  EXPECT_EQ(Bar().ProgressTip(), "186 Kb/s, about 17 min 54 s left") << "the speed of the last five seconds";
  adapter_->FetchCompleted();
  EXPECT_EQ(Bar().ProgressTip(), "") << "no transfer, no speed";
  EXPECT_EQ(tooltips_.back(), "");
}

// A pointer resting on the progress panel shows its tip, and on Stop (enabled or not) Stop's: the
// bar's one tooltip, made only once a pointer comes.
TEST_F(ProgressTest, APointerRestingOnThePanelOrOnStopShowsItsTip) {
  using std::chrono::seconds;
  SetCursorPos(0, 0);
  form_->Show(SW_SHOWNORMAL);
  app_.HandlePendingMessages();
  ui::Tooltip& tips = Bar().Tips();
  EXPECT_EQ(tips.hwnd(), nullptr) << "a tooltip made before it is needed";
  adapter_->TransferStarting();
  adapter_->Gained(0, 1000000);
  adapter_->Transferred(0, 1000000);
  now_ += seconds(5);
  adapter_->Gained(500000, 500000);
  adapter_->Transferred(500000, 1000000);

  const auto rest_on = [&](HWND window, const RECT& r) {
    SetCursorPos(0, 0);
    PumpUntil([&] { return !tips.Shown(); });
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
  };
  rest_on(Bar().hwnd(), Bar().PanelRect(PanelIndex(StatusPanel::Progress)));
  EXPECT_TRUE(PumpUntil([&] { return tips.ShownText() == "98 Kb/s, about 5 s left"; })) << tips.ShownText();
  // While it is up it follows the speed.
  now_ += seconds(5);
  adapter_->Gained(1000000, 0);
  adapter_->Transferred(1000000, 1000000);
  EXPECT_TRUE(PumpUntil([&] { return tips.ShownText() == "98 Kb/s, about 0 s left"; })) << tips.ShownText();
  for (bool enabled : {false, true}) {
    form_->StopButton.SetEnabled(enabled);
    RECT stop;
    GetClientRect(form_->StopButton.hwnd(), &stop);
    rest_on(form_->StopButton.hwnd(), stop);
    EXPECT_TRUE(PumpUntil([&] { return tips.ShownText() == "Stop"; })) << "enabled " << enabled << ": "
                                                                        << tips.ShownText();
  }
  SetCursorPos(0, 0);
}

}  // namespace
