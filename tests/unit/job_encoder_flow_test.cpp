// Jobs that run the stand-in encoder: through the shell runner on Windows, through a posix
// runner natively; the fetch is scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/fake_http_client.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"
#ifndef _WIN32
#include "tests/support/posix_runner.h"
#endif

namespace {

#ifdef _WIN32
const std::string kCrashCode = "0xC0000005";
#else
const std::string kCrashCode = "139";  // killed by SIGSEGV
#endif

class EncoderFlow : public JobFixture<> {
 protected:
  EncoderFlow() {
    std::filesystem::create_directories(OnDisk(app));
    std::filesystem::copy_file(QB_FAKE_FFMPEG, OnDisk(app + "\\ffmpeg.exe"));
    std::filesystem::create_directories(OnDisk(save));
    window.link = "http://youtube.com/watch?v=abcdefghijk";
    window.folder = save;
    window.format = 0;
    http.script = {Begin(8), Data("video"), Data("!!!")};

    JobServices services = MakeRealServices(window);
#ifndef _WIN32
    services.runner = std::make_unique<PosixRunner>([this] { window.HandlePendingMessages(); });
#endif
    services.make_client = http.Factory();
    services.exe_folder = app + "\\";
    MakeDownloader(std::move(services));
  }

  void Control(const std::string& lines) { WriteFile(app + "\\ffmpeg_control.txt", lines); }

  // The argument lists the encoder received, one run each.
  std::vector<std::vector<std::string>> Runs() const {
    std::vector<std::vector<std::string>> runs(1);
    std::istringstream text(ReadFile(app + "\\ffmpeg_args.txt"));
    for (std::string line; std::getline(text, line);) {
      if (line.empty()) runs.emplace_back();
      else runs.back().push_back(line);
    }
    runs.pop_back();
    return runs;
  }

  // Whether the fetch is over (the idle state has been set again).
  bool Converting() const { return window.Saw("completed") && !window.busy; }

  std::string Kept(const std::string& temp) const { return ". The download was kept as \"" + temp + "\""; }

  JobTestFolder folder;
  const std::string app = folder / "app";
  const std::string save = folder / "My Videos";
  const std::string target = save + "\\abcdefghijk";
  FakeHttp http;
};

TEST_F(EncoderFlow, AviAndMpegArgumentsArriveIntact) {
  EXPECT_EQ(Run(), "");
  window.format = 1;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Runs(), (std::vector<std::vector<std::string>>{
                        {"-vtag", "XVID", "-i", target + ".avi_", target + ".avi"},
                        {"-i", target + ".mpeg_", "-vcodec", "mpeg1video", "-r", "30", target + ".mpeg"}}));
  EXPECT_EQ(ReadFile(target + ".avi"), "video!!!");
  EXPECT_EQ(ReadFile(target + ".mpeg"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi_"));
  EXPECT_FALSE(FileThere(target + ".mpeg_"));
}

TEST_F(EncoderFlow, StoppedTransferIsConvertedAsFarAsItGot) {
  http.script = {Begin(12), Data("part"), Data("more"), Data("rest")};
  // Pressed during the fetch only: during the encoder's run Stop would end the encoder.
  window.on_messages = [&] {
    if (!Converting()) downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(target + ".avi"), "partmore");
  EXPECT_FALSE(FileThere(target + ".avi_"));
}

TEST_F(EncoderFlow, ConfirmedOverwriteReachesAnEncoderThatWouldRefuse) {
  WriteFile(target + ".avi", "old");
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(window.dialogs, std::vector<std::string>{"ask: The target file already exists. Do you want overwrite it?"});
  EXPECT_EQ(ReadFile(target + ".avi"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi~earlier")) << "the earlier file goes once the new one exists";
}

TEST_F(EncoderFlow, MissingEncoderKeepsTheDownloadWithoutWaiting) {
  std::filesystem::remove(OnDisk(app + "\\ffmpeg.exe"));
  std::string error = Run();
  EXPECT_EQ(error.rfind("The conversion failed (\"" + app + "\\ffmpeg.exe\" could not be started: ", 0), 0u) << error;
  EXPECT_NE(error.find(Kept(target + ".avi_")), std::string::npos) << error;
  EXPECT_EQ(ReadFile(target + ".avi_"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi"));
}

// The file a failing encoder wrote is no finished target: it goes, the download stays.
TEST_F(EncoderFlow, FailingEncoderKeepsTheDownloadAndLeavesNoHalfMadeTarget) {
  for (const char* control : {"exit 7\n", "part\nexit 7\n"}) {
    SCOPED_TRACE(control);
    Control(control);
    EXPECT_EQ(Run(), "The conversion failed (exit code 7). The unfinished file \"" + target + ".avi\" was removed" +
                         Kept(target + ".avi_"));
    EXPECT_EQ(ReadFile(target + ".avi_"), "video!!!");
    EXPECT_FALSE(FileThere(target + ".avi"));
  }
}

// Stop during a run that would go on for a long time ends the encoder this job started.
TEST_F(EncoderFlow, StopEndsTheEncoderAndLeavesNoHalfMadeTarget) {
  Control("part\nwait_for " + (folder / "never") + "\n");
  bool stopped = false;
  window.on_messages = [&] {
    if (stopped || !Converting() || !FileThere(target + ".avi")) return;
    stopped = true;
    downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "The conversion was stopped. The unfinished file \"" + target + ".avi\" was removed" +
                       Kept(target + ".avi_"));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ReadFile(target + ".avi_"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi"));
}

TEST_F(EncoderFlow, CrashingEncoderKeepsTheDownload) {
  Control("crash\n");
  EXPECT_EQ(Run(), "The conversion failed (exit code " + kCrashCode + ")" + Kept(target + ".avi_"));
  EXPECT_EQ(ReadFile(target + ".avi_"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi"));
}

// A confirmed overwrite whose run makes no new file: the earlier one is back under its name,
// in place of whatever the run left there, and the report says so.
TEST_F(EncoderFlow, FailedRunPutsTheEarlierFileBack) {
  const struct {
    std::string control;  // "missing": no encoder at all
    std::string what;     // the start of the report
  } cases[] = {{"exit 7\n", "The conversion failed (exit code 7)"},
               {"crash\n", "The conversion failed (exit code " + kCrashCode + ")"},
               {"no_output\n", "The conversion failed (it made no file)"},
               {"missing", "The conversion failed (\"" + app + "\\ffmpeg.exe\" could not be started: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    if (c.control == "missing") std::filesystem::remove(OnDisk(app + "\\ffmpeg.exe"));
    else Control(c.control);
    WriteFile(target + ".avi", "the earlier video");
    const std::string report = Run();
    EXPECT_EQ(report.rfind(c.what, 0), 0u) << report;
    const std::string tail = "The earlier file \"" + target + ".avi\" was kept" + Kept(target + ".avi_");
    EXPECT_EQ(report.substr(report.size() - std::min(report.size(), tail.size())), tail) << report;
    EXPECT_EQ(ReadFile(target + ".avi"), "the earlier video");
    EXPECT_EQ(ReadFile(target + ".avi_"), "video!!!");
    EXPECT_FALSE(FileThere(target + ".avi~earlier"));
  }
}

TEST_F(EncoderFlow, SlowEncoderKeepsTheWindowAnswering) {
  const std::string release = folder / "release";
  Control("wait_for " + release + "\n");
  int rounds = 0;
  // The encoder ends only once the window has handled its messages three times.
  window.on_messages = [&] {
    if (Converting() && ++rounds == 3) WriteFile(release, "");
  };
  EXPECT_EQ(Run(), "");
  EXPECT_GE(rounds, 3);
  EXPECT_EQ(ReadFile(target + ".avi"), "video!!!");
}

TEST_F(EncoderFlow, NestedJobRunsToItsEndInsideTheWait) {
  const std::string release = folder / "release";
  Control("wait_for " + release + "\n");
  bool nested = false;
  std::string nested_error = "not run";
  window.on_messages = [&] {
    if (!Converting() || nested) return;
    nested = true;
    window.link = "http://youtube.com/watch?v=second12345";
    window.format = 2;
    nested_error = Run();
    WriteFile(release, "");
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(nested_error, "");
  EXPECT_EQ(ReadFile(save + "\\second12345.flv"), "video!!!");
  EXPECT_EQ(ReadFile(target + ".avi"), "video!!!");
  EXPECT_FALSE(FileThere(target + ".avi_"));
  EXPECT_FALSE(FileThere(save + "\\second12345.flv_"));
}

#ifndef _WIN32
// Natively, Debian's own encoder in the stand-in's place: its real output is read, the share
// rises to 100 once it has ended well, and the file is made.
TEST_F(EncoderFlow, TheRealEncodersProgressIsRead) {
  const std::string video = folder / "test.flv";
  const std::string make = "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=duration=4:size=160x120:rate=25 "
                           "-c:v flv1 -f flv '" + OnDisk(video).string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << "Debian's ffmpeg is needed here";
  // It gets the job's paths with their backslashes, which name folders here.
  WriteFile(app + "\\ffmpeg.exe",
            "#!/bin/sh\nfor a do shift; set -- \"$@\" \"$(printf %s \"$a\" | tr '\\\\' /)\"; done\n"
            "exec /usr/bin/ffmpeg \"$@\"\n");
  std::filesystem::permissions(OnDisk(app + "\\ffmpeg.exe"), std::filesystem::perms::owner_all);
  const std::string bytes = ReadFile(video);
  http.script = {Begin(static_cast<int64_t>(bytes.size())), Data(bytes)};
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(FileThere(target + ".avi"));
  ASSERT_FALSE(window.conversion.empty());
  const ConversionProgress& last = window.conversion.back();
  EXPECT_EQ(last.duration, 400);
  EXPECT_TRUE(last.ended_well);
  EXPECT_EQ(ConversionText(last), "Converting to AVI: 0:04 of 0:04");
  EXPECT_EQ(ConversionPercent(last), 100);
}
#endif

// What the encoder prints, against what the window is told while it runs and what the report says.
struct PrintedCase {
  const char* what;
  std::string control;
  std::string last_text;               // the last conversion text the window showed
  std::optional<int> last_percent;     // its share; nothing: the bar moved without a figure
  std::string report;                  // "" when the target was made; else its first sentence
};

class EncoderPrints : public EncoderFlow, public ::testing::WithParamInterface<PrintedCase> {};

TEST_P(EncoderPrints, ShowsItsProgressAndSaysWhyItFailed) {
  const PrintedCase& c = GetParam();
  Control(c.control);
  const std::string report = Run();
  if (c.report.empty()) {
    EXPECT_EQ(report, "");
    EXPECT_EQ(ReadFile(target + ".avi"), "video!!!");
  } else {
    // The stand-in writes its target before it ends with its code.
    EXPECT_EQ(report, c.report + ". The unfinished file \"" + target + ".avi\" was removed" + Kept(target + ".avi_"));
  }
  ASSERT_FALSE(window.conversion.empty());
  EXPECT_EQ(ConversionText(window.conversion.back()), c.last_text);
  EXPECT_EQ(ConversionPercent(window.conversion.back()), c.last_percent);
  // The share never goes back, and 100 comes only with a good end.
  int highest = 0;
  for (const ConversionProgress& shown : window.conversion) {
    const std::optional<int> percent = ConversionPercent(shown);
    if (!percent) continue;
    EXPECT_GE(*percent, highest);
    highest = *percent;
    if (*percent == 100) {
      EXPECT_TRUE(shown.ended_well);
    }
  }
  EXPECT_EQ(window.moments.back(), "converted");
}

const std::string kLongLine(100000, 'L');

INSTANTIATE_TEST_SUITE_P(
    Printed, EncoderPrints,
    ::testing::Values(
        PrintedCase{"a duration and progress lines", "duration 00:03:10.00\nprogress 190 20 5\n",
                    "Converting to AVI: 3:10 of 3:10", 100, ""},
        PrintedCase{"progress of hours", "duration 02:00:00.00\nprogress 3600 4 0\nsay Conversion failed!\nexit 1\n",
                    "Converting to AVI: 1:00:00 of 2:00:00", 50,
                    "The conversion failed (exit code 1: Conversion failed!)"},
        PrintedCase{"no duration: a moving bar", "duration N/A\nprogress 5 5 0\n", "Converting to AVI...",
                    100, ""},
        PrintedCase{"nothing printed", "", "Converting to AVI...", 100, ""},
        PrintedCase{"a failure line after progress", "duration 00:03:10.00\nprogress 42 3 0\nsay [NULL @ 0x5] Unknown "
                    "encoder 'libxvid'\nexit 1\n",
                    "Converting to AVI: 0:42 of 3:10", 22,
                    "The conversion failed (exit code 1: [NULL @ 0x5] Unknown encoder 'libxvid')"},
        PrintedCase{"a failure without words", "exit 1\n", "Converting to AVI...", std::nullopt,
                    "The conversion failed (exit code 1)"},
        PrintedCase{"a line longer than a pipe's buffer", "long_line 100000\nexit 2\n", "Converting to AVI...",
                    std::nullopt, "The conversion failed (exit code 2: " + kLongLine.substr(0, 200) + ")"},
        PrintedCase{"a flood of output, then the failure", "flood 30000000\nsay No space left on device\nexit 1\n",
                    "Converting to AVI...", std::nullopt,
                    "The conversion failed (exit code 1: No space left on device)"}),
    [](const ::testing::TestParamInfo<PrintedCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
