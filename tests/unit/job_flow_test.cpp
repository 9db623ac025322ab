// Whole jobs through the Downloader with a scripted client, the real file operations in a
// fresh folder, and a recording encoder runner.
#include <gtest/gtest.h>

#include "job/downloader.h"
#include "platform/error.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/fake_job_window.h"
#include "tests/support/fake_runner.h"
#include "tests/support/job_test_folder.h"

namespace {

const std::vector<std::string> kBusy = {"disable Start", "disable SaveFolder", "disable OpenLink",
                                        "disable Format", "disable Link", "enable Stop"};
const std::vector<std::string> kIdle = {"disable Stop", "enable Start", "enable SaveFolder",
                                        "enable OpenLink", "enable Format", "enable Link"};

class JobFlow : public ::testing::Test {
 protected:
  JobFlow() {
    window.link = "http://youtube.com/watch?v=abcdefghijk";
    window.folder = folder.str();
    window.format = 2;
    JobServices services;
    services.make_client = http.Factory();
    services.files = MakeFileSystem();
    auto fake_runner = std::make_unique<FakeRunner>();
    runner = fake_runner.get();
    services.runner = std::move(fake_runner);
    services.exe_folder = "X:\\app\\";
    downloader = std::make_unique<Downloader>(window, std::move(services));
  }

  std::string Target() const { return folder / ("abcdefghijk" + std::string(Ext())); }
  std::string Temp() const { return Target() + "_"; }
  const char* Ext() const { return window.format == 0 ? ".avi" : window.format == 1 ? ".mpeg" : ".flv"; }

  // The job's error text, or "" when it ended without one.
  std::string Run() {
    try {
      downloader->StartAdvToolButtonClick();
      return "";
    } catch (const Error& error) {
      EXPECT_EQ(http.clients_alive, 0) << "client released before the report";
      return error.what();
    }
  }

  // The log without the per-event lines.
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const std::string& line : window.log)
      if (line != "messages" && line != "repaint" && line.rfind("panel ", 0) != 0) states.push_back(line);
    return states;
  }

  JobTestFolder folder;
  FakeJobWindow window;
  FakeHttp http;
  FakeRunner* runner = nullptr;
  std::unique_ptr<Downloader> downloader;
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(JobFlow, CompleteFlvIsCopiedAndTheTemporaryFileDeleted) {
  http.script = {Begin(10), Data("hello"), Data("world")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(States(), Join({{"position 0", "max 100"}, kBusy, {"position 50", "position 100"}, kIdle,
                            {"position 100"}}));
  EXPECT_EQ(window.Lines("panel 3:").back(), "panel 3:  10 b of 10 b");
  EXPECT_EQ(http.urls, std::vector<std::string>{"http://cache.youtube.com/get_video?video_id=abcdefghijk"});
  EXPECT_TRUE(http.follow_redirects);
  EXPECT_FALSE(http.proxy_set);
  EXPECT_EQ(ReadFile(Target()), "helloworld");
  EXPECT_FALSE(FileThere(Temp()));
  EXPECT_TRUE(runner->calls.empty());
}

TEST_F(JobFlow, EncoderReceivesBothPathsQuotedFromAFolderWithSpaces) {
  JobTestFolder spaced;
  const std::string save = spaced / "My Videos";
  std::filesystem::create_directories(OnDisk(save));
  window.folder = save;
  const std::string target = save + "\\abcdefghijk";
  struct { int format; std::string parameters; } cases[] = {
      {0, "-vtag XVID -i \"" + target + ".avi_\" \"" + target + ".avi\""},
      {1, "-i \"" + target + ".mpeg_\" -vcodec mpeg1video -r 30 \"" + target + ".mpeg\""}};
  for (const auto& c : cases) {
    window.format = c.format;
    http.script = {Begin(3), Data("abc")};
    runner->calls.clear();
    runner->during_wait = [&](const FakeRunner::Call&) {
      EXPECT_EQ(ReadFile(target + Ext() + "_"), "abc") << "the temporary file is closed and complete";
    };
    EXPECT_EQ(Run(), "");
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].file, "X:\\app\\ffmpeg.exe");
    EXPECT_EQ(runner->calls[0].parameters, c.parameters);
    EXPECT_FALSE(FileThere(target + Ext() + "_"));
  }
}

TEST_F(JobFlow, StopMidBodyKeepsWhatArrivedAndIsNoError) {
  for (bool not_connected : {false, true}) {
    http.not_connected_on_stop = not_connected;
    http.disconnects = 0;
    http.script = {Begin(40), Data("1111"), Data("2222"), Data("3333"), Data("4444")};
    int rounds = 0;
    // The click is handled in the first event's message step; the second event disconnects.
    window.on_messages = [&] {
      if (++rounds == 1) downloader->StopButtonClick();
    };
    EXPECT_EQ(Run(), "") << not_connected;
    EXPECT_EQ(http.disconnects, 1);
    EXPECT_EQ(ReadFile(Target()), "11112222");
    EXPECT_FALSE(FileThere(Temp()));
    EXPECT_EQ(States().back(), "position 100");
  }
}

TEST_F(JobFlow, StopBeforeAnyBodyByteMakesNoTarget) {
  WriteFile(Target(), "earlier video");
  http.script = {IdleStep(), IdleStep(), Begin(10), Data("hello")};
  window.on_messages = [&] { downloader->StopButtonClick(); };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(http.disconnects, 1);
  EXPECT_EQ(ReadFile(Target()), "earlier video");
  EXPECT_FALSE(FileThere(Temp()));
}

TEST_F(JobFlow, NextJobClearsAnEarlierStop) {
  http.script = {IdleStep()};
  window.on_messages = [&] { downloader->StopButtonClick(); };
  EXPECT_EQ(Run(), "");
  window.on_messages = nullptr;
  http.script = {Begin(2), Data("ok")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(Target()), "ok");
}

TEST_F(JobFlow, FailedFetchGoesIdleKeepsTheTemporaryFileAndReports) {
  WriteFile(Temp(), "left over");
  http.script = {Begin(9), Data("not found"), EmptyFile(), Fail("HTTP/1.1 404 Not Found")};
  EXPECT_EQ(Run(), "HTTP/1.1 404 Not Found");
  std::vector<std::string> states = States();
  ASSERT_GE(states.size(), kIdle.size());
  EXPECT_EQ(std::vector<std::string>(states.end() - kIdle.size(), states.end()), kIdle);
  EXPECT_EQ(window.Lines("position 100").size(), 1u) << "only the error body's own event";
  EXPECT_TRUE(FileThere(Temp()));
  EXPECT_EQ(ReadFile(Temp()), "");
  EXPECT_FALSE(FileThere(Target()));
}

TEST_F(JobFlow, LeftOverTemporaryFileIsEmptiedAndReused) {
  WriteFile(Temp(), "a much longer left-over body");
  http.script = {Begin(3), Data("new")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(Target()), "new");
}

TEST_F(JobFlow, ProxySettings) {
  window.proxy_ticked = true;
  window.proxy_server = "proxy.local";
  window.proxy_port = " 0x1F90";
  http.script = {Begin(1), Data("x")};
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(http.proxy_set);
  EXPECT_EQ(http.proxy_server, "proxy.local");
  EXPECT_EQ(http.proxy_port, 8080);
}

TEST_F(JobFlow, PortErrorEndsTheJobBeforeAnyFile) {
  window.proxy_ticked = true;
  for (const std::string port : {"", "abc", "80 "}) {
    window.log.clear();
    window.proxy_port = port;
    EXPECT_EQ(Run(), "'" + port + "' is not a valid integer value");
    EXPECT_EQ(States(), (std::vector<std::string>{"position 0", "max 100"}));
    EXPECT_FALSE(FileThere(Temp()));
  }
  EXPECT_TRUE(http.urls.empty());
}

TEST_F(JobFlow, MissingFolderCannotCreateTheTemporaryFile) {
  window.folder = folder / "gone";
  const std::string temp = window.folder + "\\abcdefghijk.flv_";
  std::string error = Run();
  EXPECT_EQ(error.rfind("Cannot create file \"" + temp + "\". ", 0), 0u) << error;
  EXPECT_GT(error.size(), ("Cannot create file \"" + temp + "\". ").size()) << "the system's text follows";
  EXPECT_EQ(States(), (std::vector<std::string>{"position 0", "max 100"}));
  EXPECT_TRUE(http.urls.empty());
}

TEST_F(JobFlow, RefusedOrDeclinedJobChangesNothing) {
  WriteFile(Target(), "keep me");
  window.answers = {Answer::No};
  EXPECT_EQ(Run(), "");
  window.link = "no link";
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(window.Dialogs(), (std::vector<std::string>{
                                  "ask: The target file already exists. Do you want overwrite it?",
                                  "error: No video to download"}));
  EXPECT_EQ(window.log, window.Dialogs()) << "no control or panel changed";
  EXPECT_EQ(http.clients_made, 0);
  EXPECT_EQ(ReadFile(Target()), "keep me");
}

TEST_F(JobFlow, ConfirmedOverwriteRemovesTheTargetBeforeTheEncoderStarts) {
  for (Answer answer : {Answer::Yes, Answer::Closed}) {
    window.format = 0;
    WriteFile(Target(), "old");
    window.answers = {answer};
    http.script = {Begin(3), Data("new")};
    bool target_gone = false;
    runner->during_wait = [&](const FakeRunner::Call&) { target_gone = !FileThere(Target()); };
    EXPECT_EQ(Run(), "");
    EXPECT_TRUE(target_gone);
  }
}

// The real file operations, except that the target cannot be deleted (as when it is open elsewhere).
class TargetInUse final : public FileSystem {
 public:
  explicit TargetInUse(std::string target) : target_(std::move(target)) {}
  std::unique_ptr<TempFile> CreateTemp(const std::string& path) override { return real_->CreateTemp(path); }
  bool Exists(const std::string& path) override { return real_->Exists(path); }
  FileResult Delete(const std::string& path) override {
    if (path == target_) return {false, "The file is in use."};
    return real_->Delete(path);
  }
  FileResult CopyReplacing(const std::string& from, const std::string& to) override {
    return real_->CopyReplacing(from, to);
  }

 private:
  std::string target_;
  std::unique_ptr<FileSystem> real_ = MakeFileSystem();
};

TEST_F(JobFlow, TargetThatCannotBeReplacedKeepsTheDownload) {
  window.format = 0;
  JobServices services;
  services.make_client = http.Factory();
  services.files = std::make_unique<TargetInUse>(Target());
  services.runner = std::make_unique<FakeRunner>();
  Downloader job(window, std::move(services));
  WriteFile(Target(), "old");
  http.script = {Begin(4), Data("data")};
  try {
    job.StartAdvToolButtonClick();
    FAIL() << "no report";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "The target file \"" + Target() +
                                             "\" could not be replaced (The file is in use). The download was kept as \"" +
                                             Temp() + "\"");
  }
  EXPECT_EQ(ReadFile(Temp()), "data");
  EXPECT_EQ(ReadFile(Target()), "old");
}

TEST_F(JobFlow, FlvReplacesAnExistingTarget) {
  WriteFile(Target(), "an older and longer video");
  http.script = {Begin(3), Data("new")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(Target()), "new");
}

TEST_F(JobFlow, FailedConversionKeepsTheDownloadAndSaysWhere) {
  window.format = 1;
  struct { RunOutcome outcome; std::string what; } cases[] = {
      {{RunOutcome::Kind::NotStarted, 0, "The system cannot find the file specified."},
       "The conversion failed (\"X:\\app\\ffmpeg.exe\" could not be started: The system cannot find the file specified)"},
      {{RunOutcome::Kind::Exited, 1, ""}, "The conversion failed (exit code 1)"},
      {{RunOutcome::Kind::Exited, 0xC0000005, ""}, "The conversion failed (exit code 0xC0000005)"}};
  for (const auto& c : cases) {
    runner->outcome = c.outcome;
    http.script = {Begin(4), Data("data")};
    EXPECT_EQ(Run(), c.what + ". The download was kept as \"" + Temp() + "\"");
    EXPECT_EQ(ReadFile(Temp()), "data");
    EXPECT_EQ(States().back(), "position 100");
  }
}

TEST_F(JobFlow, FailedCopyKeepsTheDownload) {
  std::filesystem::create_directories(OnDisk(Target()));  // a folder where the target should go
  http.script = {Begin(4), Data("data")};
  std::string error = Run();
  EXPECT_EQ(error.rfind("The copy failed (", 0), 0u) << error;
  EXPECT_NE(error.find("). The download was kept as \"" + Temp() + "\""), std::string::npos) << error;
  EXPECT_EQ(ReadFile(Temp()), "data");
}

TEST_F(JobFlow, NestedJobRunsToItsEndInsideTheEncoderWait) {
  window.format = 0;
  http.script = {Begin(5), Data("first")};
  std::string nested_error = "not run";
  runner->during_wait = [&](const FakeRunner::Call&) {
    runner->during_wait = nullptr;
    window.format = 2;
    window.link = "http://youtube.com/watch?v=second12345";
    http.script = {Begin(6), Data("second")};
    nested_error = Run();
    window.format = 0;
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(nested_error, "");
  EXPECT_EQ(ReadFile(folder / "second12345.flv"), "second");
  EXPECT_FALSE(FileThere(folder / "second12345.flv_"));
  EXPECT_FALSE(FileThere(folder / "abcdefghijk.avi_")) << "the outer job deletes its own temporary file";
  ASSERT_EQ(runner->calls.size(), 1u);
}

TEST_F(JobFlow, NestedJobOnTheSameFilesIsRefused) {
  window.format = 0;
  http.script = {Begin(5), Data("first")};
  runner->during_wait = [&](const FakeRunner::Call&) {
    runner->during_wait = nullptr;
    EXPECT_EQ(Run(), "");
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(window.Dialogs(), std::vector<std::string>{"error: Another job is still working on \"" + Target() +
                                                       "\". Start this one again when it has finished."});
  EXPECT_EQ(http.clients_made, 1);
  EXPECT_FALSE(FileThere(Temp()));
}

}  // namespace
