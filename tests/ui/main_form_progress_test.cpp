// How the download job's moments show in the main window (FormJobWindow over a real window): the
// progress panel, the transfer text, the six controls of the busy and idle states, and the
// taskbar button's states.
#include "main_form_fixture.h"

#include <commctrl.h>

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
    adapter_.emplace(form_->JobControls(), app_, services_);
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

  FormServices services_;
  std::optional<FormJobWindow> adapter_;
  std::vector<Taskbar> taskbar_;
  char separator_ = '.';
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
  adapter_->Idle();
  EXPECT_EQ(Controls(), idle);
  adapter_->Busy();
  EXPECT_EQ(Controls(), (Enabled{false, false, false, false, false, true}));
  EXPECT_EQ(taskbar_, (std::vector<Taskbar>{{TBPF_INDETERMINATE, 0}})) << "until the first length is known";
  adapter_->Idle();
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

TEST_F(ProgressTest, StopGoesOffBeforeTheOthersComeBackAndComesOnAfterTheyHaveGone) {
  adapter_->Idle();
  EnableOrder order(*form_);
  adapter_->Busy();
  ASSERT_EQ(order.seen.size(), 6u);
  EXPECT_EQ(order.seen.back(), "+Stop");
  order.seen.clear();
  adapter_->Idle();
  ASSERT_EQ(order.seen.size(), 6u);
  EXPECT_EQ(order.seen.front(), "-Stop");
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
  adapter_->Idle();
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_ERROR, 100}));
  adapter_->JobEnded();
  EXPECT_EQ(taskbar_.back(), (Taskbar{TBPF_NOPROGRESS, 0}));
}

}  // namespace
