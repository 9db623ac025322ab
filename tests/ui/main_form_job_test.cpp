// Start and Stop through the real window with a scripted HTTP client: the busy and idle states
// during the fetch, the stop request, errors reported with the application's title, and a close
// request that waits for the job.
#include "main_form_fixture.h"

#include <filesystem>

#include "job/downloader.h"
#include "job/job_services.h"
#include "job/site.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/job_test_folder.h"

namespace {

// A hidden window whose messages run a callback: posted before a job, it runs inside the job's
// handling of pending messages.
class Probe {
 public:
  explicit Probe(std::function<void()> action) : action_(std::move(action)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbJobProbe";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "QbJobProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Probe() { DestroyWindow(hwnd_); }
  void Post() { PostMessageA(hwnd_, WM_APP, 0, 0); }
  int runs = 0;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) {
      auto* self = reinterpret_cast<Probe*>(GetWindowLongPtrA(h, GWLP_USERDATA));
      ++self->runs;
      self->action_();
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  std::function<void()> action_;
  HWND hwnd_;
};

// The enabled states of the six controls of the busy and idle states.
struct States {
  bool start, folder, open, format, link, stop;
  bool operator==(const States&) const = default;
};

class JobTest : public MainFormTest {
 protected:
  T_mainForm& StartedWithFakeHttp() {
    FormServices o = TestServices();
    o.make_downloader = [this](JobWindow& window) {
      JobServices services = MakeRealServices(window);
      services.make_client = http_.Factory();
      return std::make_unique<Downloader>(window, std::move(services));
    };
    Make(std::move(o));
    form_->Show(SW_SHOWNORMAL);
    app_.HandlePendingMessages();
    form_->SaveAdvDirectoryEdit.SetText(folder_.str());
    form_->LinkAdvEdit.SetText(SampleLink());
    SendMessageA(form_->AviALComboBox.hwnd(), CB_SETCURSEL, 2, 0);  // FLV: copied, no encoder
    return *form_;
  }
  static States Read(const T_mainForm& f) {
    auto on = [](HWND w) { return IsWindowEnabled(w) != FALSE; };
    return {on(f.StartAdvToolButton.hwnd()), on(f.SaveAdvDirectoryEdit.hwnd()), on(f.OpenLabel.hwnd()),
            on(f.AviALComboBox.hwnd()),      on(f.LinkAdvEdit.hwnd()),          on(f.StopButton.hwnd())};
  }

  FakeHttp http_;
  JobTestFolder folder_;
};

constexpr States kIdle{true, true, true, true, true, false};
constexpr States kBusy{false, false, false, false, false, true};

TEST_F(JobTest, StartRunsTheJobBusyDuringTheFetchAndStopEndsIt) {
  http_.script = {Begin(300), Data(100, 'a'), Data(100, 'b'), Data(100, 'c')};
  T_mainForm& f = StartedWithFakeHttp();
  EXPECT_EQ(Read(f), kIdle);
  std::optional<States> during;
  Probe probe([&] {
    during = Read(f);
    SendMessageA(f.StopButton.hwnd(), BM_CLICK, 0, 0);
  });
  probe.Post();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(during);
  EXPECT_EQ(*during, kBusy);
  EXPECT_EQ(http_.disconnects, 1);  // the event after the click
  EXPECT_EQ(Read(f), kIdle);
  EXPECT_EQ(f.MainStatusBar.ProgressPosition(), 100);
  EXPECT_TRUE(std::filesystem::exists(OnDisk(folder_ / "tcxhOGyrCtI.flv")));
  EXPECT_FALSE(std::filesystem::exists(OnDisk(folder_ / "tcxhOGyrCtI.flv_")));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(JobTest, AnErrorOutOfTheJobIsTheStandardReport) {
  T_mainForm& f = StartedWithFakeHttp();
  SendMessageA(f.ProxyALCheckBox.hwnd(), BM_CLICK, 0, 0);
  f.PortALEdit.SetText("abc");
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, "Quelbrook");
  EXPECT_EQ(reports_[0].second, "'abc' is not a valid integer value.");
  EXPECT_EQ(Read(f), kIdle);
}

TEST_F(JobTest, AFailedFetchIsReportedAndLeavesTheWindowIdle) {
  http_.script = {Begin(10), Fail("HTTP/1.1 404 Not Found")};
  T_mainForm& f = StartedWithFakeHttp();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].second, "HTTP/1.1 404 Not Found.");
  EXPECT_EQ(Read(f), kIdle);
}

TEST_F(JobTest, ClosingDuringAJobEndsTheWindowOnlyAfterTheJob) {
  http_.script = {Begin(200), Data(100, 'a'), Data(100, 'b')};
  T_mainForm& f = StartedWithFakeHttp();
  const HWND window = f.hwnd();
  bool alive_after_close = false;
  Probe probe([&] {
    SendMessageA(window, WM_CLOSE, 0, 0);
    alive_after_close = IsWindow(window) != FALSE;
  });
  probe.Post();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(alive_after_close);
  // The job ran to its end: the whole file is there.
  EXPECT_EQ(std::filesystem::file_size(OnDisk(folder_ / "tcxhOGyrCtI.flv")), 200u);
  app_.HandlePendingMessages();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(JobTest, ClosingDuringAFailingJobEndsTheWindowOnlyAfterItsReportIsAnswered) {
  http_.script = {Begin(200), Data(100, 'a'), Fail("Connection closed gracefully")};
  T_mainForm& f = StartedWithFakeHttp();
  const HWND window = f.hwnd();
  bool alive_through_report = false;
  // The report's box runs a message loop of its own until it is answered.
  ui::SetErrorReporter([&](const std::string& caption, const std::string& text) {
    reports_.emplace_back(caption, text);
    app_.HandlePendingMessages();
    alive_through_report = IsWindow(window) != FALSE;
  });
  Probe probe([&] { SendMessageA(window, WM_CLOSE, 0, 0); });
  probe.Post();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].second, "Connection closed gracefully.");
  EXPECT_TRUE(alive_through_report) << "the close reached the report's own loop";
  app_.HandlePendingMessages();
  EXPECT_FALSE(IsWindow(window));
}

// Log-off and shutdown wait for a running job; afterwards they may go on.
TEST_F(JobTest, EndOfSessionIsRefusedWhileAJobRuns) {
  http_.script = {Begin(200), Data(100, 'a'), Data(100, 'b')};
  T_mainForm& f = StartedWithFakeHttp();
  std::optional<LRESULT> during;
  Probe probe([&] { during = SendMessageA(f.hwnd(), WM_QUERYENDSESSION, 0, 0); });
  probe.Post();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(during) << "the job handled no messages";
  EXPECT_EQ(*during, FALSE);
  EXPECT_EQ(SendMessageA(f.hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
}

// The session ends all the same: the fetch stops, the download stays, no report holds up the
// end, and the window goes once the job has unwound.
TEST_F(JobTest, EndedSessionStopsTheJobAndKeepsTheDownload) {
  http_.script = {Begin(300), Data(100, 'a'), Data(100, 'b'), Data(100, 'c')};
  T_mainForm& f = StartedWithFakeHttp();
  const HWND window = f.hwnd();
  Probe probe([&] { SendMessageA(window, WM_ENDSESSION, TRUE, 0); });
  probe.Post();
  SendMessageA(f.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(http_.disconnects, 1);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(job_errors_.empty());
  EXPECT_EQ(std::filesystem::file_size(OnDisk(folder_ / "tcxhOGyrCtI.flv_")), 200u);
  EXPECT_FALSE(std::filesystem::exists(OnDisk(folder_ / "tcxhOGyrCtI.flv")));
  app_.HandlePendingMessages();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(JobTest, ClosingWhenIdleEndsTheWindowAtOnce) {
  T_mainForm& f = StartedWithFakeHttp();
  const HWND window = f.hwnd();
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
