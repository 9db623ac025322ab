/*
 * Runs the job flows against one program process that lives in a static pointer across a suite's
 * tests. When it has ended, the settings key is deleted and a new process is started. SetUp gives
 * each test a window view, an empty save folder and a scripted proxy, then ticks the proxy box and
 * points it at that proxy. TearDown answers any box left open and waits for idle.
 */
#include "e2e/job_fixture.h"

#include "e2e/files.h"
#include "e2e/settings_key.h"
#include "e2e/wait.h"

namespace e2e {

Program* JobFlow::program_ = nullptr;

Program& JobFlow::program() {
  if (!program_ || !program_->Running()) {
    delete program_;
    program_ = nullptr;
    DeleteSettingsKey();
    program_ = new Program;
  }
  return *program_;
}

void JobFlow::TearDownTestSuite() {
  if (program_) {
    EXPECT_TRUE(program_->Close()) << "the program did not end on WM_CLOSE";
  }
  delete program_;
  program_ = nullptr;
}

void JobFlow::SetUp() {
  Program& p = program();
  window_ = std::make_unique<MainWindow>(p);
  // An ASSERT in SetUp ends the test here, so nothing below runs against a window without
  // controls.
  ASSERT_TRUE(WindowHasControls(p));
  folder_ = FreshFolder("save to");
  proxy_ = std::make_unique<ScriptServer>();
  window().SetText(Control::SaveAdvDirectoryEdit, folder_);
  SetProxyBox(true);
  // The box is ticked before the fields are typed, because SetProxyBox waits until the port field
  // is enabled.
  SetProxy("127.0.0.1", std::to_string(proxy_->port()));
}

void JobFlow::TearDown() {
  if (!program_ || !program_->Running() || !WindowHasControls(*program_)) return;
  // Leave no box open for the next flow.
  for (int i = 0; i < 5; ++i) {
    std::optional<Dialog> d = CurrentDialog(program_->pid());
    if (!d) break;
    ADD_FAILURE() << "a box was left open: " << d->caption << ": " << d->text;
    if (!Press(*d, "OK") && !Press(*d, "No")) CloseBox(*d);
    WaitGone(*d);
  }
  if (!WaitUntil([&] { return window().Idle(); }, 60000)) {
    ADD_FAILURE() << "the program did not come back to idle";
    // If this close works, program() sees the process has ended and starts a new one for the next
    // test.
    program_->Close(5000);
  }
}

void JobFlow::StartJob(const std::string& video_id, int format) {
  window().SetText(Control::LinkAdvEdit, LinkFor(window(), video_id));
  window().SetFormat(format);
  window().Click(Control::StartAdvToolButton);
}

std::string JobFlow::Target(const std::string& video_id, int format) const {
  static const char* const kExtensions[] = {".avi", ".mpeg", ".flv"};
  // format indexes this table, so it must be kAvi, kMpeg or kFlv.
  return Join(folder_, video_id + kExtensions[format]);
}

bool JobFlow::WaitJobDone(const std::string& video_id, int format, int timeout_ms) {
  const std::string target = Target(video_id, format), temporary = Temporary(video_id, format);
  // Start comes back at the job's end; Stop may stay for an outer job's encoder.
  return WaitUntil([&] { return FileExists(target) && !FileExists(temporary) && window().Enabled(Control::StartAdvToolButton); },
                   timeout_ms);
}

void JobFlow::ExpectErrorReport(const std::string& text) {
  std::optional<Dialog> d = WaitDialog(program().pid());
  ASSERT_TRUE(d) << "no error report for: " << text;
  EXPECT_EQ(d->caption, "Quelbrook");
  EXPECT_EQ(d->text, text);
  EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
  ASSERT_TRUE(Press(*d, "OK"));
  ASSERT_TRUE(WaitGone(*d));
}

void JobFlow::ExpectReportAnsweredThenEnd() {
  std::optional<Dialog> d = WaitDialog(program().pid());
  ASSERT_TRUE(d) << "the failure was not reported";
  EXPECT_EQ(d->caption, "Quelbrook");
  // The one-second pause shows that the report stays on screen, and the program stays alive, while
  // unanswered.
  Sleep(1000);
  EXPECT_TRUE(IsWindowVisible(d->hwnd)) << "the report vanished unanswered";
  EXPECT_TRUE(program().Running()) << "the program ended before its report was answered";
  ASSERT_TRUE(Press(*d, "OK"));
  ASSERT_TRUE(program().WaitEnded(60000)) << "the program did not end after the report";
}

void JobFlow::SetProxyBox(bool ticked) {
  if (window().Checked(Control::ProxyALCheckBox) == ticked) return;
  window().MouseClick(Control::ProxyALCheckBox);
  // At 96 dpi the client height is 286 with the proxy row shown and 251 without; both are scaled
  // to the real DPI.
  const int height = window().Scale(ticked ? 286 : 251);
  // The click's handler changes the height, the window then docks its status bar at the new
  // bottom, and last the handler sets the proxy fields: the flow goes on once all three are seen.
  ASSERT_TRUE(WaitUntil([&] {
    return window().ClientHeight() == height && window().StatusBarDocked() &&
           window().Enabled(Control::PortALEdit) == ticked;
  })) << "client height " << window().ClientHeight() << ", expected " << height;
}

void JobFlow::SetProxy(const std::string& server, const std::string& port) {
  window().SetText(Control::ServerALEdit, server);
  window().SetText(Control::PortALEdit, port);
}

}  // namespace e2e
