// What a user reads on the screen: the real window photographed on the virtual display at the
// moments of a job (a transfer, a retry wait, a conversion, a pointer resting on the progress
// panel) and read back by OCR (Debian's tesseract), every text whole. The pictures stay in the
// build's screen/ folder (QB_SCREEN_PICTURES names another) for a person to look at.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

// Where the pictures go, as a Unix path: beside the builds, named by the build under test.
std::string PictureFolder() {
  if (const char* named = std::getenv("QB_SCREEN_PICTURES")) return named;
  std::string exe = std::getenv("QB_EXE") ? std::getenv("QB_EXE") : "";
  std::replace(exe.begin(), exe.end(), '\\', '/');
  // .../build/<build>/src/quelbrook.exe
  for (int i = 0; i < 3 && exe.find('/') != std::string::npos; ++i) exe.erase(exe.rfind('/'));
  return exe + "/screen";
}

std::string BuildName() {
  std::string exe = std::getenv("QB_EXE") ? std::getenv("QB_EXE") : "";
  std::replace(exe.begin(), exe.end(), '\\', '/');
  for (int i = 0; i < 2 && exe.find('/') != std::string::npos; ++i) exe.erase(exe.rfind('/'));
  return exe.substr(exe.rfind('/') + 1);
}

// Runs a shell command on the machine's Linux side (Wine starts a Unix program handed to it) and
// waits for it to end, told by a file it makes last.
bool RunUnix(const std::string& command, const std::string& done) {
  std::remove(WindowsPath(done).c_str());
  std::string line = "Z:\\bin\\sh -c \"" + command + "; touch " + done + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return WaitUntil([&] { return FileExists(WindowsPath(done)); }, 60000, 50);
}

// Spaces run together, so that a line break or a wide gap in the picture reads as one space.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

class Screen : public JobFlow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(StandInEncoder().empty()) << "the stand-in encoder has not been built";
    JobFlow::SetUp();
    if (HasFatalFailure()) return;
    if (!FileExists(program().EncoderPath())) {
      ASSERT_TRUE(CopyOver(StandInEncoder(), program().EncoderPath()));
    }
    SetCursorPos(0, 0);
  }
  void TearDown() override {
    std::remove(ControlFile().c_str());
    SetCursorPos(0, 0);
    JobFlow::TearDown();
  }
  std::string ControlFile() { return Join(program().folder(), "ffmpeg_control.txt"); }

  // What OCR reads in the progress panel, the transfer panel and the strip below the window (where
  // a tip of the status bar shows).
  struct Read {
    std::string progress, transfer, below;
  };

  // Photographs the window with the strip below it, saves the picture as <build>-<name>.png and
  // reads the panels back, each on its own, enlarged and from its green channel (the red figure and
  // the green bar both come out dark on light).
  Read Photograph(const std::string& name) {
    Sleep(300);  // the last paint on the screen
    RECT frame, bar;
    GetWindowRect(window().hwnd(), &frame);
    GetWindowRect(window().Find(Control::MainStatusBar), &bar);
    const std::vector<int> edges = window().PanelEdges();
    const int below = 60, wider = 120;
    const std::string folder = PictureFolder();
    const std::string base = folder + "/" + BuildName() + "-" + name;
    const auto geometry = [](LONG left, LONG top, LONG right, LONG bottom) {
      return std::to_string(right - left) + "x" + std::to_string(bottom - top) + "+" + std::to_string(left) + "+" +
             std::to_string(top);
    };
    // In the picture's pixels: the panels' insides (panel 1 and the last), and the strip below.
    const LONG bar_top = bar.top - frame.top, bar_bottom = bar.bottom - frame.top;
    const LONG bar_left = bar.left - frame.left;
    const std::string crops[] = {
        geometry(bar_left + edges.at(0) + 5, bar_top + 3, bar_left + edges.at(1) - 3, bar_bottom - 1),
        geometry(bar_left + edges.at(2) + 5, bar_top + 3, bar_left + edges.at(3) - 3, bar_bottom - 1),
        geometry(0, bar_bottom, frame.right - frame.left + wider, bar_bottom + below)};
    const char* parts[] = {"progress", "transfer", "below"};
    std::string command = "mkdir -p " + folder + " && import -window root -crop " +
                          geometry(frame.left, frame.top, frame.right + wider, frame.bottom + below) + " +repage " +
                          base + ".png";
    for (int i = 0; i < 3; ++i) {
      const std::string part = base + "-" + parts[i];
      command += " && /usr/bin/convert " + base + ".png -crop " + crops[i] +
                 " +repage -channel G -separate -resize " + (i < 2 ? "600%" : "300%") +
                 " -bordercolor white -border 40 " + part + ".png" +
                 " && tesseract " + part + ".png " + part + (i < 2 ? " --psm 7" : " --psm 6") + " >/dev/null 2>&1";
    }
    EXPECT_TRUE(RunUnix(command, base + ".done")) << "the photograph was not taken";
    std::remove(WindowsPath(base + ".done").c_str());
    std::string read[3];
    for (int i = 0; i < 3; ++i) {
      const std::string part = base + "-" + parts[i];
      read[i] = Squeezed(ReadWhole(WindowsPath(part + ".txt")).value_or(""));
      std::remove(WindowsPath(part + ".png").c_str());
      std::remove(WindowsPath(part + ".txt").c_str());
    }
    return {read[0], read[1], read[2]};
  }

  // Each text is found whole in what was read, spaces aside and OCR's look-alikes taken as one
  // (1, l, I, i, | and !; 5 and s; 0 and o): a cut text lacks its end however it is read.
  static std::string Loose(const std::string& text) {
    std::string out;
    for (char c : text) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (c == '1' || c == 'i' || c == '!' || c == '|') c = 'l';
      if (c == '5') c = 's';
      if (c == '0') c = 'o';
      out += c;
    }
    return out;
  }
  void ExpectRead(const std::string& read, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
      EXPECT_NE(Loose(read).find(Loose(text)), std::string::npos) << "'" << text << "' in: " << read;
  }

  void StopAndWait() {
    window().Click(Control::StopButton);
    EXPECT_TRUE(WaitUntil([&] { return window().Idle(); })) << "the job did not end";
  }
};

// The count in its panel, the time left beside the percentage, and the speed with the time left
// in the tip of the pointer resting on the progress panel.
TEST_F(Screen, ATransferAndItsTipReadWhole) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 6290000\r\n\r\n";
  proxy_->Connection().Request().Send(head + Body(393216)).Pause(60000).Close();
  StartJob("screenXfer1", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return window().PanelText(3) == "  384 Kb of 6.29 Mb"; })) << window().PanelText(3);
  RECT bar;
  GetWindowRect(window().Find(Control::MainStatusBar), &bar);
  SetCursorPos(bar.left + window().Scale(250), (bar.top + bar.bottom) / 2);
  Sleep(1500);  // a speed measured, and the tip up
  const Read read = Photograph("transfer");
  ExpectRead(read.transfer, {"384 Kb of 6.29 Mb"});
  ExpectRead(read.progress, {"6% - ", "/s, about", "s left"});
  ExpectRead(read.below, {"Kb/s, about", "s left"});
  SetCursorPos(0, 0);
  StopAndWait();
}

TEST_F(Screen, ARetryWaitReadsWhole) {
  proxy_->Connection().Request().Send("HTTP/1.1 503 Service Unavailable\r\nRetry-After: 40\r\nContent-Length: 0\r\n\r\n");
  StartJob("screenWait1", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return window().PanelText(3).starts_with("  Server answered 503"); }))
      << window().PanelText(3);
  const Read wait = Photograph("retry-wait");
  ExpectRead(wait.progress, {"0% - Server answered 503"});
  ExpectRead(wait.transfer, {"Retrying in", " s (1 of 5)"});
  StopAndWait();
}

TEST_F(Screen, AConversionReadsWhole) {
  const std::string release = Join(folder_, "release");
  WriteWhole(ControlFile(), "duration 00:03:10.00\nprogress 51 1 0\nwait_for " + release + "\n");
  proxy_->Connection().Request().Send(OkResponse(Body(20000)));
  StartJob("screenConv1", kAvi);
  ASSERT_TRUE(WaitUntil([&] { return window().PanelText(3) == "  Converting to AVI: 0:51 of 3:10"; }))
      << window().PanelText(3);
  const Read conversion = Photograph("conversion");
  ExpectRead(conversion.progress, {"26% - Converting to AVI"});
  ExpectRead(conversion.transfer, {"0:51 of 3:10"});
  WriteWhole(release, "");
  EXPECT_TRUE(WaitJobDone("screenConv1", kAvi));
}

}  // namespace
}  // namespace e2e
