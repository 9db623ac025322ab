// Jobs that end in the stand-in encoder (placed as ffmpeg.exe beside the program): its argument
// lists, a confirmed overwrite, its failures, and jobs started while it runs; and one job through the
// machine's real encoder.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <sstream>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

class Encoder : public JobFlow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(StandInEncoder().empty()) << "the stand-in encoder has not been built";
    JobFlow::SetUp();
    if (HasFatalFailure()) return;
    std::remove(Args().c_str());
    std::remove(ControlFile().c_str());
    if (!FileExists(program().EncoderPath())) {
      ASSERT_TRUE(CopyOver(StandInEncoder(), program().EncoderPath()));
    }
  }
  void TearDown() override {
    std::remove(ControlFile().c_str());
    if (real_encoder_) {
      EXPECT_TRUE(CopyOver(StandInEncoder(), program().EncoderPath()));
    }
    JobFlow::TearDown();
  }

  // Puts the bridge to the machine's real encoder in place of ffmpeg.exe for this test.
  void UseTheRealEncoder() {
    ASSERT_FALSE(EncoderBridge().empty()) << "the encoder bridge has not been built";
    ASSERT_TRUE(FileExists(WindowsPath(QB_REAL_FFMPEG))) << QB_REAL_FFMPEG << " is not installed";
    real_encoder_ = true;
    ASSERT_TRUE(CopyOver(EncoderBridge(), program().EncoderPath()));
  }

  std::string Args() { return Join(program().folder(), "ffmpeg_args.txt"); }
  std::string ControlFile() { return Join(program().folder(), "ffmpeg_control.txt"); }
  // The argument lists of every encoder run so far.
  std::vector<std::vector<std::string>> Runs() {
    std::vector<std::vector<std::string>> runs(1);
    std::istringstream lines(ReadWhole(Args()).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) {
        runs.emplace_back();
      } else {
        runs.back().push_back(line);
      }
    }
    runs.pop_back();
    return runs;
  }
  // Has the encoder wait until the file `release` exists in the save folder.
  std::string HoldEncoder() {
    const std::string release = Join(folder_, "release");
    WriteWhole(ControlFile(), "wait_for " + release + "\n");
    return release;
  }

 private:
  bool real_encoder_ = false;
};

TEST_F(Encoder, AviAndMpegArgumentListsAndTheTargetMade) {
  const struct {
    int format;
    std::string id;
  } cases[] = {{kAvi, "aviComplete"}, {kMpeg, "mpgComplete"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string body = Body(40000, 5 + c.format);
    proxy_->Connection().Request().Send(OkResponse(body));
    StartJob(c.id, c.format);
    ASSERT_TRUE(WaitJobDone(c.id, c.format));
    EXPECT_TRUE(SameBytes(ReadWhole(Target(c.id, c.format)), body));
    EXPECT_FALSE(CurrentDialog(program().pid()));
  }
  const std::string avi = Target("aviComplete", kAvi), mpeg = Target("mpgComplete", kMpeg);
  EXPECT_EQ(Runs(), (std::vector<std::vector<std::string>>{
                        {"-vtag", "XVID", "-i", avi + "_", avi},
                        {"-i", mpeg + "_", "-vcodec", "mpeg1video", "-r", "30", mpeg},
                    }));
}

TEST_F(Encoder, ConfirmedOverwriteReplacesTheOldTarget) {
  const std::string body = Body(5000, 7);
  WriteWhole(Target("aviReplaced", kAvi), "the old video");
  proxy_->Connection().Request().Send(OkResponse(body));
  StartJob("aviReplaced", kAvi);
  std::optional<Dialog> q = WaitDialog(program().pid());
  ASSERT_TRUE(q);
  EXPECT_EQ(q->caption, "Information");
  ASSERT_TRUE(Press(*q, "Yes"));
  // Fetched, converted and cleaned up: the temporary file goes only after the encoder has ended.
  ASSERT_TRUE(WaitUntil([&] {
    return proxy_->Requests().size() == 1 && !FileExists(Temporary("aviReplaced", kAvi)) && window().Idle();
  }));
  EXPECT_TRUE(SameBytes(ReadWhole(Target("aviReplaced", kAvi)), body)) << "the encoder found the old target in its way";
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

// The user agreed to a replacement, not to losing the file: without a new target the earlier one
// is back under its own name, and the one report says so.
TEST_F(Encoder, ConfirmedOverwriteWithoutANewFileKeepsTheEarlierOne) {
  const struct {
    std::string id;
    int format;
    std::string control;  // "" : no encoder beside the program
  } cases[] = {{"aviFailsOld", kAvi, "exit 7\n"}, {"mpgNoCoderO", kMpeg, ""}};
  const std::string away = program().EncoderPath() + ".away";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string target = Target(c.id, c.format), body = Body(4000, 14 + c.format);
    WriteWhole(target, "the earlier video");
    proxy_->Connection().Request().Send(OkResponse(body));
    if (c.control.empty()) {
      ASSERT_TRUE(MoveFileA(program().EncoderPath().c_str(), away.c_str()));
    } else {
      WriteWhole(ControlFile(), c.control);
    }
    StartJob(c.id, c.format);
    std::optional<Dialog> q = WaitDialog(program().pid());
    ASSERT_TRUE(q) << "no overwrite question";
    EXPECT_EQ(q->caption, "Information");
    ASSERT_TRUE(Press(*q, "Yes"));
    ASSERT_TRUE(WaitGone(*q));
    std::optional<Dialog> d = WaitDialog(program().pid());
    if (c.control.empty()) MoveFileA(away.c_str(), program().EncoderPath().c_str());
    std::remove(ControlFile().c_str());
    ASSERT_TRUE(d) << "the failed conversion was not reported";
    EXPECT_EQ(d->caption, "Quelbrook");
    EXPECT_NE(d->text.find("The earlier file \"" + target + "\" was kept"), std::string::npos) << d->text;
    EXPECT_NE(d->text.find("\"" + Temporary(c.id, c.format) + "\""), std::string::npos) << d->text;
    Press(*d, "OK");
    ASSERT_TRUE(WaitGone(*d));
    ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
    EXPECT_EQ(ReadWhole(target), "the earlier video");
    EXPECT_TRUE(SameBytes(ReadWhole(Temporary(c.id, c.format)), body));
    EXPECT_FALSE(FileExists(target + "~earlier")) << "the earlier file was left under its set-aside name";
  }
}

// A program ended half-way through a conversion that replaces the user's file (a crash, a power
// cut) leaves a half-made target: the next program's Start puts the user's file back under its
// name before it asks, so the question is about that file, and No leaves it there.
TEST_F(Encoder, AHalfMadeTargetLeftByAKilledProgramGivesWayToTheEarlierFile) {
  const std::string id = "aviCutShort";
  const std::string target = Target(id, kAvi), body = Body(6000, 21);
  WriteWhole(target, "the earlier video");
  proxy_->Connection().Request().Send(OkResponse(body));
  const std::string release = Join(folder_, "release");
  WriteWhole(ControlFile(), "part\nwait_for " + release + "\n");
  StartJob(id, kAvi);
  std::optional<Dialog> q = WaitDialog(program().pid());
  ASSERT_TRUE(q) << "no overwrite question";
  ASSERT_TRUE(Press(*q, "Yes"));
  ASSERT_TRUE(WaitUntil([&] {
    const std::optional<std::string> made = ReadWhole(target);
    return window().Converting() && made && made->size() == body.size() / 2;
  })) << "the encoder never wrote half the target";
  program().Kill();
  WriteWhole(release, "");  // the stand-in ends, leaving its half

  window_ = std::make_unique<MainWindow>(program());
  ASSERT_TRUE(WindowHasControls(program()));
  window().SetText(Control::SaveAdvDirectoryEdit, folder_);
  SetProxyBox(true);
  SetProxy("127.0.0.1", std::to_string(proxy_->port()));
  StartJob(id, kAvi);
  q = WaitDialog(program().pid());
  ASSERT_TRUE(q) << "no overwrite question";
  EXPECT_EQ(ReadWhole(target), "the earlier video") << "asked about the half-made file";
  ASSERT_TRUE(Press(*q, "No"));
  ASSERT_TRUE(WaitGone(*q));
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_EQ(ReadWhole(target), "the earlier video");
  EXPECT_FALSE(FileExists(target + "~earlier")) << "the earlier file was left under its set-aside name";
  EXPECT_FALSE(FileExists(target + "~unfinished"));
  EXPECT_TRUE(SameBytes(ReadWhole(Temporary(id, kAvi)), body)) << "the download was not kept";
}

TEST_F(Encoder, FailedConversionKeepsTheDownloadAndSaysWhere) {
  const std::string body = Body(3000, 8);
  proxy_->Connection().Request().Send(OkResponse(body));
  WriteWhole(ControlFile(), "crash\n");
  StartJob("aviCrashed0", kAvi);
  std::optional<Dialog> d = WaitDialog(program().pid());
  ASSERT_TRUE(d) << "a failed conversion was not reported";
  EXPECT_EQ(d->caption, "Quelbrook");
  EXPECT_NE(d->text.find("\"" + Temporary("aviCrashed0", kAvi) + "\""), std::string::npos) << d->text;
  Press(*d, "OK");
  ASSERT_TRUE(WaitGone(*d));
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_TRUE(SameBytes(ReadWhole(Temporary("aviCrashed0", kAvi)), body));
}

TEST_F(Encoder, MissingEncoderKeepsTheDownloadWithOneReport) {
  const std::string body = Body(3000, 9);
  proxy_->Connection().Request().Send(OkResponse(body));
  ASSERT_TRUE(MoveFileA(program().EncoderPath().c_str(), (program().EncoderPath() + ".away").c_str()));
  StartJob("mpgNoCoder0", kMpeg);
  std::optional<Dialog> d = WaitDialog(program().pid());
  MoveFileA((program().EncoderPath() + ".away").c_str(), program().EncoderPath().c_str());
  ASSERT_TRUE(d) << "a missing encoder was not reported";
  EXPECT_EQ(d->caption, "Quelbrook");
  EXPECT_NE(d->text.find("\"" + Temporary("mpgNoCoder0", kMpeg) + "\""), std::string::npos) << d->text;
  Press(*d, "OK");
  ASSERT_TRUE(WaitGone(*d));
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_FALSE(CurrentDialog(program().pid())) << "the shell's own message came too";
  EXPECT_TRUE(SameBytes(ReadWhole(Temporary("mpgNoCoder0", kMpeg)), body));
  EXPECT_FALSE(FileExists(Target("mpgNoCoder0", kMpeg)));
}

TEST_F(Encoder, NestedJobRunsToItsEndDuringTheEncoderWait) {
  const std::string outer = Body(6000, 10), inner = Body(7000, 11);
  proxy_->Connection().Request().Send(OkResponse(outer));
  proxy_->Connection().Request().Send(OkResponse(inner));
  const std::string release = HoldEncoder();
  StartJob("outerJob000", kAvi);
  // The encoder runs; the window is idle again and answers during the wait.
  ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 1 && window().Converting(); })) << "the encoder never started";
  StartJob("innerJob000", kFlv);
  ASSERT_TRUE(WaitJobDone("innerJob000", kFlv)) << "the nested job did not finish inside the wait";
  EXPECT_TRUE(SameBytes(ReadWhole(Target("innerJob000", kFlv)), inner));
  EXPECT_TRUE(FileExists(Temporary("outerJob000", kAvi))) << "the outer job went on before its encoder ended";
  EXPECT_FALSE(FileExists(Target("outerJob000", kAvi)));

  WriteWhole(release, "");
  ASSERT_TRUE(WaitJobDone("outerJob000", kAvi));
  EXPECT_TRUE(SameBytes(ReadWhole(Target("outerJob000", kAvi)), outer));
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

TEST_F(Encoder, NestedJobOnTheSameFilesIsRefused) {
  const std::string body = Body(6000, 12);
  proxy_->Connection().Request().Send(OkResponse(body));
  const std::string release = HoldEncoder();
  StartJob("sameFiles00", kAvi);
  ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 1 && window().Converting(); })) << "the encoder never started";
  StartJob("sameFiles00", kAvi);
  std::optional<Dialog> d = WaitDialog(program().pid());
  ASSERT_TRUE(d) << "the nested job on the same files was not refused";
  EXPECT_EQ(d->caption, "Error");
  EXPECT_FALSE(d->text.empty());
  EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
  Press(*d, "OK");
  ASSERT_TRUE(WaitGone(*d));
  EXPECT_EQ(proxy_->Accepted(), 1) << "the refused job fetched";

  WriteWhole(release, "");
  ASSERT_TRUE(WaitJobDone("sameFiles00", kAvi));
  EXPECT_TRUE(SameBytes(ReadWhole(Target("sameFiles00", kAvi)), body));
  EXPECT_EQ(Runs().size(), 1u);
}

// Whether a process of this name runs (the stand-in encoder, say).
bool ProcessRuns(const char* exe_name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no process list: " << GetLastError();
    return true;
  }
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
    found = _stricmp(entry.szExeFile, exe_name) == 0;
  CloseHandle(snapshot);
  return found;
}

// Stop during an encoder that would run for a long time, with part of its file written: the
// encoder is ended, the half-made file goes, the download stays, and one report says so.
TEST_F(Encoder, StopEndsASlowEncoder) {
  const std::string body = Body(6000, 15);
  proxy_->Connection().Request().Send(OkResponse(body));
  WriteWhole(ControlFile(), "part\nwait_for " + Join(folder_, "never") + "\n");
  StartJob("aviStopped0", kAvi);
  const std::string target = Target("aviStopped0", kAvi);
  ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 1 && FileExists(target) && window().Converting(); }))
      << "the encoder never started, or Stop is not offered while it runs";
  window().Click(Control::StopButton);
  ExpectErrorReport("The conversion was stopped. The unfinished file \"" + target +
                    "\" was removed. The download was kept as \"" + Temporary("aviStopped0", kAvi) + "\"");
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_FALSE(ProcessRuns("ffmpeg.exe")) << "the encoder still runs";
  EXPECT_FALSE(FileExists(target));
  EXPECT_TRUE(SameBytes(ReadWhole(Temporary("aviStopped0", kAvi)), body));
}

TEST_F(Encoder, ClosingDuringTheEncoderWaitEndsAfterTheJob) {
  const std::string body = Body(4000, 13);
  proxy_->Connection().Request().Send(OkResponse(body));
  const std::string release = HoldEncoder();
  StartJob("aviAtClose0", kAvi);
  ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 1 && window().Converting(); })) << "the encoder never started";
  const std::string target = Target("aviAtClose0", kAvi);
  PostMessageA(window().hwnd(), WM_CLOSE, 0, 0);
  // The wait handles messages every 500 ms: once the window has answered, the close has been seen.
  EXPECT_TRUE(window().Answers());
  EXPECT_TRUE(window().Answers());
  EXPECT_TRUE(program().Running()) << "the program ended before its job";
  EXPECT_FALSE(FileExists(target));

  WriteWhole(release, "");
  ASSERT_TRUE(program().WaitEnded(60000)) << "the program did not end after the job";
  EXPECT_TRUE(SameBytes(ReadWhole(target), body));
  EXPECT_FALSE(FileExists(target + "_"));
}

TEST_F(Encoder, ClosingDuringAFailingConversionShowsTheErrorThenEnds) {
  const std::string body = Body(4000, 14);
  proxy_->Connection().Request().Send(OkResponse(body));
  const std::string release = Join(folder_, "release");
  WriteWhole(ControlFile(), "wait_for " + release + "\ncrash\n");
  StartJob("aviCrashCls", kAvi);
  ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 1 && window().Converting(); })) << "the encoder never started";
  PostMessageA(window().hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window().Answers());
  WriteWhole(release, "");
  ExpectReportAnsweredThenEnd();
}

// While the encoder runs, the panels say how far it is, the figure rising, and the window answers;
// afterwards the file is there and the transfer's figures show again.
TEST_F(Encoder, AConversionShowsARisingFigureThenTheFile) {
  const std::string body = Body(20000, 16);
  proxy_->Connection().Request().Send(OkResponse(body));
  WriteWhole(ControlFile(), "duration 00:03:10.00\nprogress 190 16 250\n");
  StartJob("aviRising00", kAvi);
  std::vector<std::string> texts;
  std::vector<int> percents;
  ASSERT_TRUE(WaitUntil([&] {
    EXPECT_TRUE(window().Answers(10000)) << "the window stopped answering";
    const std::string text = window().PanelText(3);
    if (text.starts_with("  Converting to AVI: ") && (texts.empty() || texts.back() != text)) {
      texts.push_back(text);
      percents.push_back(window().ProgressPercent());
    }
    return !FileExists(Temporary("aviRising00", kAvi)) && window().Idle();
  }));
  ASSERT_GE(texts.size(), 2u) << "no rising figure was seen";
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LT(percents.front(), percents.back());
  EXPECT_TRUE(texts.back().ends_with(" of 3:10")) << texts.back();
  EXPECT_TRUE(SameBytes(ReadWhole(Target("aviRising00", kAvi)), body));
  EXPECT_EQ(window().PanelText(3), "  20 Kb of 20 Kb");
  EXPECT_EQ(window().ProgressPercent(), 100);
}

// What a failing encoder says last is in the report, however much it printed before.
TEST_F(Encoder, AFailingEncodersLastLineIsInTheReport) {
  const struct {
    std::string id;
    std::string control;
    std::string said;
  } cases[] = {
      {"aviLibxvid0", "duration 00:03:10.00\nprogress 42 3 0\nsay [NULL @ 0x5] Unknown encoder 'libxvid'\nexit 1\n",
       "exit code 1: [NULL @ 0x5] Unknown encoder 'libxvid'"},
      {"aviFlooded0", "flood 20000000\nsay No space left on device\nexit 1\n", "exit code 1: No space left on device"},
      {"aviSilent00", "exit 1\n", "exit code 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    proxy_->Connection().Request().Send(OkResponse(Body(3000, 17)));
    WriteWhole(ControlFile(), c.control);
    StartJob(c.id, kAvi);
    ExpectErrorReport("The conversion failed (" + c.said + "). The unfinished file \"" + Target(c.id, kAvi) +
                      "\" was removed. The download was kept as \"" + Temporary(c.id, kAvi) + "\"");
    ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  }
}

// Runs the encoder bridge with these arguments and waits for its exit code (-1 when it would not start
// or end).
int RunBridge(const std::string& arguments) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + EncoderBridge() + "\" " + arguments;
  if (!CreateProcessA(EncoderBridge().c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi))
    return -1;
  const KernelHandle process(pi.hProcess), thread(pi.hThread);
  DWORD code = 0;
  if (WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &code))
    return -1;
  return static_cast<int>(code);
}

// A two-minute test video (FLV) made once for the suite by the real encoder, or empty when it could
// not be made. Long and large enough that its conversion prints several progress lines.
const std::string& RealTestVideo() {
  static const std::string video = [] {
    const std::string path = Join(FreshFolder("real_video"), "testsrc.flv");
    const int code = RunBridge("-loglevel error -y -f lavfi -i testsrc=duration=120:size=640x480:rate=25 -f flv \"" +
                               path + "\"");
    return code == 0 ? ReadWhole(path).value_or("") : std::string();
  }();
  return video;
}

// The machine's real encoder, through the bridge in place of ffmpeg.exe, converts a real video: its
// progress lines move the panels up to the whole length while the job still runs, and the target
// is a real AVI.
TEST_F(Encoder, TheRealEncoderConvertsAVideoShowingItsProgress) {
  UseTheRealEncoder();
  if (HasFatalFailure()) return;
  const std::string& video = RealTestVideo();
  ASSERT_FALSE(video.empty()) << "the real encoder made no test video";

  proxy_->Connection().Request().Send(OkResponse(video));
  StartJob("aviRealEnc0", kAvi);
  std::vector<std::string> texts;
  std::vector<int> percents;
  ASSERT_TRUE(WaitUntil(
      [&] {
        EXPECT_TRUE(window().Answers(10000)) << "the window stopped answering";
        const std::string text = window().PanelText(3);
        const bool running = FileExists(Temporary("aviRealEnc0", kAvi));
        if (running && text.starts_with("  Converting to AVI: ") && (texts.empty() || texts.back() != text)) {
          texts.push_back(text);
          percents.push_back(window().ProgressPercent());
        }
        return !running && window().Idle();
      },
      180000, 10));
  ASSERT_GE(texts.size(), 2u) << "no rising figure was seen";
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LT(percents.front(), percents.back());
  // The last figure may go by between two looks (the panels show the transfer again at once).
  EXPECT_NE(texts.back().find(" of 2:00"), std::string::npos) << "the input's length was not read: " << texts.back();
  EXPECT_FALSE(CurrentDialog(program().pid()));
  const std::string avi = ReadWhole(Target("aviRealEnc0", kAvi)).value_or("");
  EXPECT_TRUE(avi.starts_with("RIFF") && avi.substr(8, 4) == "AVI ") << "the target is no AVI";
  EXPECT_EQ(window().ProgressPercent(), 100);
}

// The real encoder refusing what it was given: its exit code and its own last line reach the report.
TEST_F(Encoder, TheRealEncodersFailureIsReportedInItsOwnWords) {
  UseTheRealEncoder();
  if (HasFatalFailure()) return;

  std::string body;
  while (body.size() < 4000) body += "this is no video at all\n";
  proxy_->Connection().Request().Send(OkResponse(body));
  StartJob("aviRealFail", kAvi);
  std::optional<Dialog> d = WaitDialog(program().pid(), 120000);
  ASSERT_TRUE(d) << "the failed conversion was not reported";
  EXPECT_EQ(d->caption, "Quelbrook");
  const std::string said = "The conversion failed (exit code 1: ";
  ASSERT_TRUE(d->text.starts_with(said)) << d->text;
  const std::string kept = "). The download was kept as \"" + Temporary("aviRealFail", kAvi) + "\"";
  const size_t end = d->text.find(kept);
  ASSERT_NE(end, std::string::npos) << d->text;
  EXPECT_GT(end, said.size()) << "the encoder's own line is missing";
  Press(*d, "OK");
  ASSERT_TRUE(WaitGone(*d));
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_EQ(ReadWhole(Temporary("aviRealFail", kAvi)), body);
  EXPECT_FALSE(FileExists(Target("aviRealFail", kAvi)));
}

}  // namespace
}  // namespace e2e
