// The download `make demo` offers, as its visitor would make it: through its stand-in of the video
// cache (nginx answering the proxy request at its slow pace, the first transfer broken once unless
// the demo was told not to), into the folder the field starts with, converted to AVI by the encoder
// the demo put beside the program. Its own entry runs it: scripts/demo.sh with QB_DEMO_CHECK=1
// starts the stand-in and passes what it made; without them it fails. The test script leaves it out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The figure before " of " in a transfer text, in bytes ("1.20 Mb of ..." -> 1200000), or -1.
double Received(const std::string& text) {
  const size_t of = text.find(" of ");
  const size_t start = text.find_first_not_of(' ');
  if (of == std::string::npos || start >= of) return -1;
  const std::string figure = text.substr(start, of - start);
  const double value = std::atof(figure.c_str());
  if (figure.ends_with(" Mb")) return value * 1e6;
  if (figure.ends_with(" Kb")) return value * 1024;
  return value;
}

class Demo : public JobFlow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(port_.empty() || video_.empty() || demo_folder_.empty() || encoder_.empty())
        << "no demo stand-in running (QB_DEMO_CHECK=1 scripts/demo.sh runs it)";
    // What a visitor finds in the folder field before anything is typed.
    starting_folder_ = MainWindow(program()).Text(Control::SaveAdvDirectoryEdit);
    JobFlow::SetUp();
    if (HasFatalFailure()) return;
    folder_ = starting_folder_;
    window().SetText(Control::SaveAdvDirectoryEdit, folder_);
    ASSERT_TRUE(CopyOver(WindowsPath(encoder_), program().EncoderPath()));
  }

  const std::string port_ = Env("QB_E2E_DEMO_PORT");
  const std::string video_ = Env("QB_E2E_DEMO_VIDEO");
  const std::string demo_folder_ = Env("QB_E2E_DEMO_FOLDER");
  const std::string encoder_ = Env("QB_E2E_DEMO_ENCODER");
  const bool real_encoder_ = Env("QB_E2E_DEMO_REAL_ENCODER") == "1";
  const bool drop_ = !Env("QB_E2E_DEMO_DROP").empty() && Env("QB_E2E_DEMO_DROP") != "0";
  std::string starting_folder_;
};

TEST_F(Demo, ASlowDownloadWithItsRetryAndConversionLandsInTheDemoFolder) {
  // The demo's Documents folder is its folder for the videos.
  ASSERT_EQ(starting_folder_, DocumentsFolder());
  const std::string id = "demoVideo01";
  const std::string landed = Join(WindowsPath(demo_folder_), id + ".avi");
  std::remove(landed.c_str());
  std::remove(Target(id, kAvi).c_str());
  std::remove(Temporary(id, kAvi).c_str());
  SetProxy("127.0.0.1", port_);
  StartJob(id, kAvi);

  // Each distinct text of the transfer panel, by stage: the counts before the break and after it,
  // and the conversion's figures.
  std::vector<std::string> before, after, converting;
  bool retry_shown = false, stop_enabled = false;
  auto keep = [](std::vector<std::string>& texts, const std::string& text) {
    if (texts.empty() || texts.back() != text) texts.push_back(text);
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string text = window().PanelText(3);
        const bool running = FileExists(Temporary(id, kAvi));
        if (text.find("retrying in") != std::string::npos) {
          retry_shown = true;
        } else if (text.find("Converting to AVI: ") != std::string::npos) {
          if (running) keep(converting, text);
        } else if (Received(text) >= 0 && running) {
          keep(retry_shown ? after : before, text);
          stop_enabled = stop_enabled || window().Enabled(Control::StopButton);
        }
        return !running && window().Idle();
      },
      600000, 20))
      << "the demo's job did not end; last text: " << window().PanelText(3);

  EXPECT_GE(before.size(), 10u) << "the transfer went by too fast to be watched";
  EXPECT_TRUE(stop_enabled) << "Stop was never enabled while bytes arrived";
  if (drop_) {
    EXPECT_TRUE(retry_shown) << "the broken connection showed no retry";
    ASSERT_GE(after.size(), 2u) << "the transfer did not go on after the retry";
    ASSERT_FALSE(before.empty());
    EXPECT_GT(Received(after.front()), Received(before.back()) / 2)
        << "the transfer started over: " << before.back() << " then " << after.front();
  }
  EXPECT_TRUE(FileExists(landed)) << "the video did not land in the demo's folder";
  const std::string avi = ReadWhole(Target(id, kAvi)).value_or("");
  if (real_encoder_) {
    EXPECT_GE(converting.size(), 2u) << "no rising conversion figure was seen";
    EXPECT_TRUE(avi.starts_with("RIFF") && avi.substr(8, 4) == "AVI ") << "the target is no AVI";
  } else {
    EXPECT_TRUE(SameBytes(avi, ReadWhole(WindowsPath(video_)).value_or("?")));
  }
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

}  // namespace
}  // namespace e2e
