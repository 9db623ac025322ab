// Whole jobs through the Downloader with a scripted client, the real file operations in a
// fresh folder, and a recording encoder runner.
#include <gtest/gtest.h>

#include "job/unfinished_mark.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/faulty_files.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"

namespace {

using Moments = std::vector<std::string>;

// The fixture's window, http and runner record what a job did. Format 2 is the default, so unless
// a test changes it the download is kept as .flv with no encoder run.
class JobFlow : public JobFixture<> {
 protected:
  JobFlow() {
    window.link = "http://youtube.com/watch?v=abcdefghijk";
    window.folder = folder.str();
    window.format = 2;
    MakeDownloader(FakeServices(http.Factory()));
  }

  // A new job object whose file operations fail where the test says.
  FaultyFiles& UseFaultyFiles() {
    // The FaultyFiles is moved into the services; the reference taken beforehand is how a test
    // sets failures and reads the recorded moves.
    auto files = std::make_unique<FaultyFiles>();
    FaultyFiles& faulty = *files;
    MakeDownloader(FakeServices(http.Factory(), std::move(files)));
    return faulty;
  }

  // For the fixture's link the name is the video id plus the format's extension, e.g.
  // abcdefghijk.flv; the download goes under that name with a trailing underscore.
  std::string Target() const { return folder / ("abcdefghijk" + std::string(Ext())); }
  std::string Temp() const { return Target() + "_"; }
  // The first (n = 1) or second (n = 2) set-aside name, spelled out as the README gives it.
  std::string Aside(int n = 1) const { return Target() + (n == 1 ? "~earlier" : "~earlier2"); }
  // Drops the last character, the closing full stop of a message such as kInUse, since reports
  // quote it inside parentheses.
  static std::string WithoutStop(std::string text) { return text.substr(0, text.size() - 1); }
  const char* Ext() const { return window.format == 0 ? ".avi" : window.format == 1 ? ".mpeg" : ".flv"; }

  // The job's error text, or "" when it ended without one.
  std::string Run() {
    const std::string report = JobFixture::Run();
    if (!report.empty()) {
      // A failed job must have released its HTTP client before its report comes back.
      EXPECT_EQ(http.clients_alive, 0) << "client released before the report";
    }
    return report;
  }

  // The window as a fetch that ran to its end (or was stopped) leaves it.
  void ExpectFetchCompleted() const {
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(window.moments.back(), "completed");
    EXPECT_FALSE(window.Saw("failed"));
  }

  JobTestFolder folder;
  FakeHttp http;
};

TEST_F(JobFlow, CompleteFlvBecomesTheTargetAndTheTemporaryFileGoes) {
  http.script = {Begin(10), Data("hello"), Data("world")};
  EXPECT_EQ(Run(), "");
  ExpectFetchCompleted();
  // Each Data event shows the bytes so far against the total announced by Begin: 5 of 10, then 10
  // of 10.
  EXPECT_EQ(window.transfers, (std::vector<ShownTransfer>{{5, 10}, {10, 10}}));
  // The request address is built from the video id in the link. Redirects are followed, and no
  // proxy is set unless ticked.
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
  // Format 0 passes a video tag before the input, and format 1 sets a codec and 30 frames per
  // second after it. Both paths are quoted because the folder name holds a space.
  struct { int format; std::string parameters; } cases[] = {
      {0, "-vtag XVID -i \"" + target + ".avi_\" \"" + target + ".avi\""},
      {1, "-i \"" + target + ".mpeg_\" -vcodec mpeg1video -r 30 \"" + target + ".mpeg\""}};
  for (const auto& c : cases) {
    window.format = c.format;
    http.script = {Begin(3), Data("abc")};
    runner->calls.clear();
    // Checked while the encoder runs: the download must already be closed with all three bytes.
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
  // The outcome must be the same whether or not the client reports itself connected when stopped.
  for (bool not_connected : {false, true}) {
    http.not_connected_on_stop = not_connected;
    http.disconnects = 0;
    http.script = {Begin(40), Data("1111"), Data("2222"), Data("3333"), Data("4444")};
    int rounds = 0;
    // The click is handled in the first event's message step; the second event disconnects.
    window.on_messages = [&] {
      if (++rounds == 1) downloader->RequestStop();
    };
    EXPECT_EQ(Run(), "") << not_connected;
    EXPECT_EQ(http.disconnects, 1);
    // Two of the four 4-byte pieces arrive before the disconnect, so the target holds 8 bytes and
    // the rest is never written.
    EXPECT_EQ(ReadFile(Target()), "11112222");
    EXPECT_FALSE(FileThere(Temp()));
    ExpectFetchCompleted();
  }
}

// Stopping before Begin leaves no body at all, so the earlier target is kept and no download file
// stays behind.
TEST_F(JobFlow, StopBeforeAnyBodyByteMakesNoTarget) {
  WriteFile(Target(), "earlier video");
  http.script = {IdleStep(), IdleStep(), Begin(10), Data("hello")};
  window.on_messages = [&] { downloader->RequestStop(); };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(http.disconnects, 1);
  EXPECT_EQ(ReadFile(Target()), "earlier video");
  EXPECT_FALSE(FileThere(Temp()));
}

// A stop requested during one job must not carry over and end the next.
TEST_F(JobFlow, NextJobClearsAnEarlierStop) {
  http.script = {IdleStep()};
  window.on_messages = [&] { downloader->RequestStop(); };
  EXPECT_EQ(Run(), "");
  window.on_messages = nullptr;
  http.script = {Begin(2), Data("ok")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(Target()), "ok");
}

// The error body arrives first, then EmptyFile. The download file is kept but holds no bytes, and
// the report is the server's status line.
TEST_F(JobFlow, FailedFetchGoesIdleKeepsTheTemporaryFileAndReports) {
  WriteFile(Temp(), "left over");
  http.script = {Begin(9), Data("not found"), EmptyFile(), Fail("HTTP/1.1 404 Not Found")};
  EXPECT_EQ(Run(), "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(window.busy);
  EXPECT_TRUE(window.Saw("failed"));
  EXPECT_FALSE(window.Saw("completed")) << "the panel keeps the error body's own position";
  EXPECT_TRUE(FileThere(Temp()));
  EXPECT_EQ(ReadFile(Temp()), "");
  EXPECT_FALSE(FileThere(Target()));
}

// A server that does not continue it sends the whole video, which replaces what was left.
TEST_F(JobFlow, LeftOverTemporaryFileIsReplacedByAWholeAnswer) {
  // The left-over file is longer than the new body, so any left-over byte would show; the target
  // must be exactly the 3 new bytes.
  WriteFile(Temp(), "a much longer left-over body");
  http.script = {Begin(3), Data("new")};
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ReadFile(Target()), "new");
}

TEST_F(JobFlow, ProxySettings) {
  window.proxy_ticked = true;
  window.proxy_server = "proxy.local";
  // A leading space is accepted and the hex form is read: 0x1F90 is 8080.
  window.proxy_port = " 0x1F90";
  http.script = {Begin(1), Data("x")};
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(http.proxy_set);
  EXPECT_EQ(http.proxy_server, "proxy.local");
  EXPECT_EQ(http.proxy_port, 8080);
}

TEST_F(JobFlow, PortErrorEndsTheJobBeforeAnyFile) {
  window.proxy_ticked = true;
  // An empty port, letters and a trailing space are all refused with one message quoting the text
  // as given. The job ends after "starting", with no file and no request.
  for (const std::string port : {"", "abc", "80 "}) {
    window.moments.clear();
    window.proxy_port = port;
    EXPECT_EQ(Run(), "'" + port + "' is not a valid integer value");
    EXPECT_EQ(window.moments, Moments{"starting"});
    EXPECT_FALSE(FileThere(Temp()));
  }
  EXPECT_TRUE(http.urls.empty());
}

TEST_F(JobFlow, MissingFolderCannotCreateTheTemporaryFile) {
  window.folder = folder / "gone";
  const std::string temp = window.folder + "\\abcdefghijk.flv_";
  std::string error = Run();
  // The report starts with the quoted download path and continues with the system's reason;
  // nothing was requested.
  EXPECT_EQ(error.rfind("Cannot create file \"" + temp + "\". ", 0), 0u) << error;
  EXPECT_GT(error.size(), ("Cannot create file \"" + temp + "\". ").size()) << "the system's text follows";
  EXPECT_EQ(window.moments, Moments{"starting"});
  EXPECT_TRUE(http.urls.empty());
}

// Declining the overwrite question, and a link with no video, both end the job with one dialog
// each: no control changed and no HTTP client made.
TEST_F(JobFlow, RefusedOrDeclinedJobChangesNothing) {
  WriteFile(Target(), "keep me");
  window.answers = {Answer::No};
  EXPECT_EQ(Run(), "");
  window.link = "no link";
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(window.dialogs, (std::vector<std::string>{
                                 "ask: The target file already exists. Do you want overwrite it?",
                                 "error: No video to download"}));
  EXPECT_FALSE(window.Changed()) << "no control or panel changed";
  EXPECT_EQ(http.clients_made, 0);
  EXPECT_EQ(ReadFile(Target()), "keep me");
}

TEST_F(JobFlow, ConfirmedOverwriteSetsTheEarlierFileAsideUntilTheNewOneExists) {
  // A dialog closed without an answer counts the same as Yes.
  for (Answer answer : {Answer::Yes, Answer::Closed}) {
    window.format = 0;
    WriteFile(Target(), "old");
    window.answers = {answer};
    http.script = {Begin(3), Data("new")};
    bool target_free = false;
    std::string aside;
    // While the encoder runs, the target name must be free and the earlier file must sit under the
    // first set-aside name; after success that name is gone.
    runner->during_wait = [&](const FakeRunner::Call&) {
      target_free = !FileThere(Target());
      aside = ReadFile(Aside());
    };
    EXPECT_EQ(Run(), "");
    EXPECT_TRUE(target_free) << "the encoder found the old target in its way";
    EXPECT_EQ(aside, "old");
    EXPECT_EQ(ReadFile(Target()), "new");
    EXPECT_FALSE(FileThere(Aside()));
    EXPECT_FALSE(FileThere(Temp()));
  }
}

// The encoder's failures, with and without an earlier target: the download stays, the earlier
// file is back under its own name in place of whatever the failed run left there.
TEST_F(JobFlow, FailedConversionKeepsTheDownloadAndPutsTheEarlierFileBack) {
  window.format = 1;
  // Each row: how the encoder run ended, whether it left a target, and the report's first
  // sentence. Exit code 1 shows in decimal and 0xC0000005 in hex, and exit code 0 with no file is
  // still a failure.
  struct { RunOutcome outcome; bool makes_target; std::string what; } cases[] = {
      {{RunOutcome::Kind::NotStarted, 0, "The system cannot find the file specified."}, true,
       "The conversion failed (\"X:\\app\\ffmpeg.exe\" could not be started: The system cannot find the file specified)"},
      {{RunOutcome::Kind::WaitFailed, 0, "Access is denied."}, true,
       "The conversion failed (its end could not be awaited: Access is denied)"},
      {{RunOutcome::Kind::Exited, 1, ""}, true, "The conversion failed (exit code 1)"},
      {{RunOutcome::Kind::Exited, 0xC0000005, ""}, true, "The conversion failed (exit code 0xC0000005)"},
      {{RunOutcome::Kind::Exited, 0, ""}, false, "The conversion failed (it made no file)"}};
  for (const auto& c : cases) {
    for (bool earlier : {false, true}) {
      SCOPED_TRACE(c.what + (earlier ? " with an earlier file" : ""));
      std::filesystem::remove(OnDisk(Target()));
      if (earlier) WriteFile(Target(), "old");
      runner->outcome = c.outcome;
      runner->makes_target = c.makes_target;
      // A run with a non-zero exit code writes a partial target, which must end up removed or
      // replaced by the earlier file.
      runner->during_wait = [&](const FakeRunner::Call&) {
        if (c.outcome.kind == RunOutcome::Kind::Exited && c.outcome.exit_code != 0) WriteFile(Target(), "half");
      };
      http.script = {Begin(4), Data("data")};
      const bool half_made = c.outcome.kind == RunOutcome::Kind::Exited && c.outcome.exit_code != 0;
      // The report's middle sentence names the earlier file kept, else the partial file removed
      // after a non-zero exit, else is empty.
      const std::string put_back = earlier     ? "The earlier file \"" + Target() + "\" was kept. "
                                   : half_made ? "The unfinished file \"" + Target() + "\" was removed. "
                                               : "";
      EXPECT_EQ(Run(), c.what + ". " + put_back + "The download was kept as \"" + Temp() + "\"");
      EXPECT_EQ(ReadFile(Temp()), "data");
      if (earlier) {
        EXPECT_EQ(ReadFile(Target()), "old");
      } else {
        EXPECT_FALSE(FileThere(Target()));
      }
      EXPECT_FALSE(FileThere(Aside()));
      // The bar is full, and Stop was offered for the encoder's run only.
      ASSERT_GE(window.moments.size(), 3u);
      EXPECT_EQ(Moments(window.moments.end() - 3, window.moments.end()),
                (Moments{"completed", "converting", "converted"}));
      EXPECT_FALSE(window.stop_offered);
      EXPECT_FALSE(window.Saw("failed"));
    }
  }
}

// An exception from inside the wait ends the job with its own text and still moves the earlier
// file back from its set-aside name.
TEST_F(JobFlow, ErrorDuringTheWaitPutsTheEarlierFileBack) {
  window.format = 0;
  WriteFile(Target(), "old");
  http.script = {Begin(3), Data("new")};
  runner->during_wait = [&](const FakeRunner::Call&) { throw Error("a handler failed"); };
  EXPECT_EQ(Run(), "a handler failed");
  EXPECT_EQ(ReadFile(Target()), "old");
  EXPECT_FALSE(FileThere(Aside()));
}

// A set-aside name that is taken (a run of ours that never finished left it) belongs to the user.
TEST_F(JobFlow, TakenSetAsideNameIsLeftAlone) {
  window.format = 0;
  // With the first set-aside name taken, the earlier file goes to the second. On success or
  // failure the stale file stays, and the second name is cleared by the end.
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds ? "success" : "failure");
    WriteFile(Target(), "old");
    WriteFile(Aside(1), "stale");
    runner->outcome = {RunOutcome::Kind::Exited, succeeds ? 0u : 1u, ""};
    std::string second;
    runner->during_wait = [&](const FakeRunner::Call&) { second = ReadFile(Aside(2)); };
    http.script = {Begin(3), Data("new")};
    std::string report = Run();
    EXPECT_EQ(second, "old");
    EXPECT_EQ(ReadFile(Target()), succeeds ? "new" : "old");
    EXPECT_EQ(report.empty(), succeeds) << report;
    EXPECT_EQ(ReadFile(Aside(1)), "stale");
    EXPECT_FALSE(FileThere(Aside(2)));
  }
}

TEST_F(JobFlow, FlvBecomesTheTargetByARename) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "with an earlier file" : "alone");
    FaultyFiles& files = UseFaultyFiles();
    if (earlier) WriteFile(Target(), "an older and longer video");
    http.script = {Begin(3), Data("new")};
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(ReadFile(Target()), "new");
    EXPECT_FALSE(FileThere(Temp()));
    EXPECT_FALSE(FileThere(Aside()));
    // The target's mark is on the disk before the target is made, and goes only once the target
    // is finished.
    const std::string mark = UnfinishedMarkName(Target());
    // Without an earlier file the target is never flushed; its mark is written through before the
    // rename and deleted after it.
    std::vector<std::string> moves = {"flush " + mark, "rename " + Temp() + " -> " + Target(), "delete " + mark};
    if (earlier) {
      // The new target is on the disk before the earlier one goes, and before its mark does.
      moves = {"rename " + Target() + " -> " + Aside(), "flush " + mark, "rename " + Temp() + " -> " + Target(),
               "flush " + Target(), "delete " + mark, "delete " + Aside()};
    }
    EXPECT_EQ(files.moves, moves) << "no copy";
  }
}

TEST_F(JobFlow, FlvIsCopiedWhenTheRenameFailsAndTheWindowKeepsAnswering) {
  FaultyFiles& files = UseFaultyFiles();
  // Renames of the download fail, so the job falls back to copying it.
  files.Fail(FaultyFiles::Op::Rename, Temp());
  const std::string body(300000, 'v');
  http.script = {Begin(static_cast<int>(body.size())), Data(body)};
  int answered_while_copying = 0;
  // Counts message steps after the mark's flush and the failed rename are recorded, showing the
  // window is served during the 300000-byte copy.
  window.on_messages = [&] {
    if (files.moves.size() >= 2) ++answered_while_copying;  // after the rename failed
  };
  EXPECT_EQ(Run(), "");
  const std::string mark = UnfinishedMarkName(Target());
  // The download is deleted only after the copy and after the mark is removed.
  EXPECT_EQ(files.moves, (std::vector<std::string>{"flush " + mark, "rename " + Temp() + " -> " + Target(),
                                                   "copy " + Temp() + " -> " + Target(), "delete " + mark,
                                                   "delete " + Temp()}));
  EXPECT_GE(answered_while_copying, 1);
  EXPECT_EQ(ReadFile(Target()), body);
  EXPECT_FALSE(FileThere(Temp()));
}

// Both the rename and the copy fail. The report names the copy error, the earlier file put back
// and the download kept.
TEST_F(JobFlow, FailedCopyKeepsTheDownloadAndPutsTheEarlierFileBack) {
  FaultyFiles& files = UseFaultyFiles();
  files.Fail(FaultyFiles::Op::Rename, Temp());
  files.Fail(FaultyFiles::Op::Copy, Temp());
  WriteFile(Target(), "old");
  http.script = {Begin(4), Data("data")};
  EXPECT_EQ(Run(), "The copy failed (" + WithoutStop(FaultyFiles::kInUse) + "). The earlier file \"" + Target() +
                       "\" was kept. The download was kept as \"" + Temp() + "\"");
  EXPECT_EQ(ReadFile(Target()), "old");
  EXPECT_EQ(ReadFile(Temp()), "data");
  EXPECT_FALSE(FileThere(Aside()));
}

// A folder under the target's name makes the real copy fail. The middle of the report is the
// system's text, so only its start and end are checked.
TEST_F(JobFlow, FailedCopyIntoAFolderKeepsTheDownload) {
  std::filesystem::create_directories(OnDisk(Target()));  // a folder where the target should go
  http.script = {Begin(4), Data("data")};
  std::string error = Run();
  EXPECT_EQ(error.rfind("The copy failed (", 0), 0u) << error;
  EXPECT_NE(error.find("). The download was kept as \"" + Temp() + "\""), std::string::npos) << error;
  EXPECT_EQ(ReadFile(Temp()), "data");
}

// For an encoder format and for .flv alike, a target that cannot be renamed aside ends the job
// before any encoder or rename, with both files left as they were.
TEST_F(JobFlow, TargetThatCannotBeSetAsideKeepsTheDownload) {
  for (int format : {0, 2}) {
    window.format = format;
    SCOPED_TRACE(Ext());
    FaultyFiles& files = UseFaultyFiles();
    files.Fail(FaultyFiles::Op::Rename, Target());
    WriteFile(Target(), "old");
    http.script = {Begin(4), Data("data")};
    EXPECT_EQ(Run(), "The target file \"" + Target() + "\" could not be replaced (" + WithoutStop(FaultyFiles::kInUse) +
                         "). The download was kept as \"" + Temp() + "\"");
    EXPECT_TRUE(runner->calls.empty()) << "no encoder started";
    EXPECT_EQ(ReadFile(Temp()), "data");
    EXPECT_EQ(ReadFile(Target()), "old");
  }
}

// The rare second failures: each names where the earlier file now is.
TEST_F(JobFlow, EarlierFileThatCannotBePutBackOrRemovedIsNamed) {
  window.format = 0;
  {
    FaultyFiles& files = UseFaultyFiles();
    // Putting the earlier file back fails after a failed conversion, so the report says where it
    // now is.
    files.Fail(FaultyFiles::Op::Rename, Aside());
    WriteFile(Target(), "old");
    runner->outcome = {RunOutcome::Kind::Exited, 1, ""};
    http.script = {Begin(4), Data("data")};
    EXPECT_EQ(Run(), "The conversion failed (exit code 1). The earlier file could not be put back (" +
                         WithoutStop(FaultyFiles::kInUse) + "); it is kept as \"" + Aside() +
                         "\". The download was kept as \"" + Temp() + "\"");
    EXPECT_EQ(ReadFile(Aside()), "old");
    EXPECT_EQ(ReadFile(Temp()), "data");
    // Removed so the next block starts with no set-aside file.
    std::filesystem::remove(OnDisk(Aside()));
  }
  {
    FaultyFiles& files = UseFaultyFiles();
    // Deleting the set-aside file fails after a successful conversion. The job reports this,
    // naming where the earlier file remains.
    files.Fail(FaultyFiles::Op::Delete, Aside());
    WriteFile(Target(), "old");
    runner->outcome = {RunOutcome::Kind::Exited, 0, ""};
    http.script = {Begin(4), Data("data")};
    EXPECT_EQ(Run(), "The earlier file could not be removed (" + WithoutStop(FaultyFiles::kInUse) +
                         "); it is kept as \"" + Aside() + "\".");
    EXPECT_EQ(ReadFile(Target()), "data");
    EXPECT_EQ(ReadFile(Aside()), "old");
    EXPECT_FALSE(FileThere(Temp())) << "the new target exists, so the download goes";
  }
}

// The new target must be on the disk before the earlier file may go.
TEST_F(JobFlow, NewTargetNotWrittenThroughKeepsTheEarlierFile) {
  FaultyFiles& files = UseFaultyFiles();
  // Flushing the new target fails, so the earlier file is not deleted. The new target stays under
  // its name, and the report names the set-aside file.
  files.Fail(FaultyFiles::Op::Flush, Target());
  WriteFile(Target(), "old");
  http.script = {Begin(3), Data("new")};
  EXPECT_EQ(Run(), "The new file could not be written through to the disk (" + WithoutStop(FaultyFiles::kInUse) +
                       "); the earlier file is kept as \"" + Aside() + "\".");
  EXPECT_EQ(ReadFile(Target()), "new");
  EXPECT_EQ(ReadFile(Aside()), "old");
}

// A run ended in the middle (a crash) left the target set aside and none in its place: the next
// Start puts the newest set-aside file back before asking about the target.
TEST_F(JobFlow, SetAsideFileLeftByACrashComesBackBeforeTheQuestion) {
  for (int left : {1, 2}) {
    SCOPED_TRACE(left);
    // With left = 2 both names exist, and the content of Aside(2) must be the one found under the
    // target name.
    for (int n = 1; n <= left; ++n) WriteFile(Aside(n), "set aside " + std::to_string(n));
    window.dialogs.clear();
    window.answers = {Answer::No};
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(window.dialogs, std::vector<std::string>{"ask: The target file already exists. Do you want overwrite it?"});
    EXPECT_EQ(ReadFile(Target()), "set aside " + std::to_string(left));
    EXPECT_FALSE(FileThere(Aside(left)));
    if (left == 2) {
      EXPECT_EQ(ReadFile(Aside(1)), "set aside 1") << "an older one stays, as beside any target";
    }
    // Cleared so the next round starts with neither the target nor the first set-aside file.
    std::filesystem::remove(OnDisk(Target()));
    std::filesystem::remove(OnDisk(Aside(1)));
  }
}

// A power cut in any step of making the target: the next Start finds the user's own file under the
// target's name (or the complete new one, once it was known to be on the disk), never a half-made
// one with the user's file set aside; the download stays for Start to continue.
TEST_F(JobFlow, WhatAPowerCutLeftInAnyStepIsPutRightBeforeTheQuestion) {
  // Each row lists the files on the disk when the power went and what must be there after Start is
  // answered No. A mark means the file under the target name was unfinished, so the earlier file
  // comes back over it, or the partial file goes when there is none. With no mark but a set-aside
  // file, the target is complete and both stay.
  struct Cut {
    const char* step;
    int format;
    const char* target;  // under the target's name when the power went; nullptr: none
    bool mark, earlier;
    const char* temp;
    const char* target_after;  // nullptr: none
    bool earlier_after;
    const char* temp_after;
  };
  const char* const kEarlier = "the user's own video";
  // In the renamed-download row the download had become the target. With the mark still there it
  // returns to the download name, so temp_after is "download" though no download file existed.
  const Cut kCuts[] = {
      {"the transfer", 0, kEarlier, false, false, "down", kEarlier, false, "down"},
      {"set aside, mark made, nothing written", 0, nullptr, true, true, "download", kEarlier, false, "download"},
      {"half-way through the encoder", 0, "half", true, true, "download", kEarlier, false, "download"},
      {"half-way through the encoder, no earlier file", 1, "half", true, false, "download", nullptr, false,
       "download"},
      {"half-way through the copy", 2, "half", true, true, "download", kEarlier, false, "download"},
      {"the encoder's target written through", 1, "made", true, true, "download", kEarlier, false, "download"},
      {"the renamed download written through", 2, "download", true, true, nullptr, kEarlier, false, "download"},
      {"the mark gone, the earlier file not yet", 0, "made", false, true, "download", "made", true, "download"},
  };
  for (const Cut& cut : kCuts) {
    SCOPED_TRACE(cut.step);
    window.format = cut.format;
    const std::string mark = UnfinishedMarkName(Target());
    // Each row starts with none of the four files.
    for (const std::string& path : {Target(), mark, Aside(), Temp()}) std::filesystem::remove(OnDisk(path));
    if (cut.target) WriteFile(Target(), cut.target);
    if (cut.mark) WriteFile(mark, "");
    if (cut.earlier) WriteFile(Aside(), kEarlier);
    if (cut.temp) WriteFile(Temp(), cut.temp);
    window.dialogs.clear();
    window.answers = {Answer::No};
    const std::string report = Run();
    EXPECT_EQ(FileThere(Target()), cut.target_after != nullptr);
    if (cut.target_after) {
      EXPECT_EQ(ReadFile(Target()), cut.target_after);
      EXPECT_EQ(window.dialogs,
                std::vector<std::string>{"ask: The target file already exists. Do you want overwrite it?"});
    }
    EXPECT_FALSE(FileThere(mark));
    EXPECT_EQ(FileThere(Aside()), cut.earlier_after);
    if (cut.target_after == nullptr) {
      // Nothing to ask about: the job went on to its fetch (of an empty script here).
      EXPECT_TRUE(window.dialogs.empty());
    } else {
      EXPECT_EQ(report, "");
      EXPECT_EQ(ReadFile(Temp()), cut.temp_after);
    }
  }
}

// A second job on another link, in .flv, runs to its end inside the first job's encoder wait.
// during_wait is cleared at once so it acts only for the outer job, and only the outer job calls
// the encoder.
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

// Stop acts on the innermost job: a nested job's fetch while it fetches, then, once it is over,
// the encoder of the job it ran inside, which gets Stop back.
TEST_F(JobFlow, StopActsOnTheInnermostJob) {
  window.format = 0;
  http.script = {Begin(5), Data("first")};
  int clicks = 0;
  std::optional<bool> stop_back;
  runner->during_wait = [&](const FakeRunner::Call&) {
    window.format = 2;
    window.link = "http://youtube.com/watch?v=second12345";
    // The stop keeps "sec" and "ond" of the nested fetch's 12 bytes, so its target is "second" and
    // "job!" is never written.
    http.script = {Begin(12), Data("sec"), Data("ond"), Data("job!")};
    window.on_messages = [&] {
      if (++clicks == 1) downloader->RequestStop();
    };
    EXPECT_EQ(Run(), "");
    window.on_messages = nullptr;
    EXPECT_EQ(runner->ends, 0) << "the nested fetch's Stop ended the outer encoder";
    // Once the nested job is over, the outer encoder must offer Stop again with "converting" as
    // the latest moment. The second RequestStop then ends that encoder, once.
    stop_back = window.stop_offered && window.moments.back() == "converting";
    downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "The conversion was stopped. The download was kept as \"" + Temp() + "\"");
  EXPECT_EQ(ReadFile(folder / "second12345.flv"), "second") << "the nested fetch was not the one stopped";
  EXPECT_EQ(runner->ends, 1);
  EXPECT_EQ(stop_back, true) << "the outer encoder's Stop did not come back";
}

// A nested Start on the same link and format is refused with an error dialog and makes no second
// client; the outer job still deletes its download.
TEST_F(JobFlow, NestedJobOnTheSameFilesIsRefused) {
  window.format = 0;
  http.script = {Begin(5), Data("first")};
  runner->during_wait = [&](const FakeRunner::Call&) {
    runner->during_wait = nullptr;
    EXPECT_EQ(Run(), "");
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(window.dialogs, std::vector<std::string>{"error: Another job is still working on \"" + Target() +
                                                       "\". Start this one again when it has finished."});
  EXPECT_EQ(http.clients_made, 1);
  EXPECT_FALSE(FileThere(Temp()));
}

// What the user can reach while the job runs: nothing of the job during the fetch, everything
// again once the conversion begins (a second job may start there).
TEST_F(JobFlow, BusyDuringTheFetchAndIdleBeforeTheConversion) {
  window.format = 0;
  // The idle step between the two pieces gives the window one more message step during the fetch.
  http.script = {Begin(10), Data("hello"), IdleStep(), Data("world")};
  std::vector<bool> busy_in_fetch;
  window.on_messages = [&] { busy_in_fetch.push_back(window.busy); };
  std::optional<bool> busy_in_conversion;
  runner->during_wait = [&](const FakeRunner::Call&) {
    busy_in_conversion = window.busy;
    EXPECT_EQ(Moments(window.moments.end() - 2, window.moments.end()), (Moments{"completed", "converting"}))
        << "the bar is full before the encoder runs, and Stop can end it";
    EXPECT_TRUE(window.stop_offered);
  };
  EXPECT_EQ(Run(), "");
  ASSERT_FALSE(busy_in_fetch.empty());
  // Every message step during the fetch saw the window busy.
  EXPECT_EQ(busy_in_fetch, std::vector<bool>(busy_in_fetch.size(), true));
  EXPECT_EQ(busy_in_conversion, false);
  EXPECT_EQ(window.moments.front(), "starting");
}

// A body of no announced length shows without a total; its failure is told, not a completion.
TEST_F(JobFlow, AFailedFetchOfUnknownLengthIsToldAndTheWindowIsIdle) {
  http.script = {Begin(0), Data("partial"), Fail("Connection Closed Gracefully.")};
  EXPECT_EQ(Run(), "Connection Closed Gracefully.");
  // Begin(0) announces no length, so the one transfer shown is 7 bytes with no total.
  EXPECT_EQ(window.transfers, (std::vector<ShownTransfer>{{7, std::nullopt}}));
  EXPECT_FALSE(window.busy);
  EXPECT_TRUE(window.Saw("failed"));
  EXPECT_FALSE(window.Saw("completed"));
}

}  // namespace
