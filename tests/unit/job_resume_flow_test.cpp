// Whole jobs whose transfer breaks: the retries as the window sees them, the report when the
// tries are spent, and a later Start that continues what was kept.
#include <gtest/gtest.h>

#include "job/downloader.h"
#include "platform/error.h"
#include "tests/support/fake_job_window.h"
#include "tests/support/fake_retry_host.h"
#include "tests/support/fake_runner.h"
#include "tests/support/guarded_clients.h"
#include "tests/support/job_test_folder.h"
#include "tests/support/run_job.h"
#include "tests/support/script_server.h"

namespace {

const std::string kBody = ScriptServer::Pattern(300000);

std::string Whole() { return "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\nETag: \"v\"\r\n\r\n"; }
std::string Part(int64_t first) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) +
         "-299999/300000\r\nContent-Length: " + std::to_string(300000 - first) + "\r\nETag: \"v\"\r\n\r\n" +
         kBody.substr(static_cast<size_t>(first));
}

class ResumeJobFlow : public ::testing::Test {
 protected:
  ResumeJobFlow() {
    window.AskForTheTestVideo(folder.str(), server.port());
    JobServices services;
    services.make_client = clients.Factory();
    services.files = MakeFileSystem();
    services.runner = std::make_unique<FakeRunner>();
    services.exe_folder = "X:\\app\\";
    services.retry_clock = clock.Clock();
    downloader = std::make_unique<Downloader>(window, std::move(services));
  }

  void TearDown() override { EXPECT_FALSE(clients.fired()) << "a fetch was still running after 10 s"; }

  std::string Run() {
    try {
      RunJob(*downloader);
      return "";
    } catch (const Error& error) {
      return error.what();
    }
  }

  std::string Target() const { return folder / "abcdefghijk.flv"; }
  std::string Temp() const { return Target() + "_"; }
  std::string RangeOf(size_t request) const {
    const std::string r = server.Requests().at(request);
    const size_t at = r.find("\r\nRange: ");
    return at == std::string::npos ? "" : r.substr(at + 2, r.find("\r\n", at + 2) - at - 2);
  }

  JobTestFolder folder;
  FakeJobWindow window;
  GuardedClients clients;
  FakeRetryHost clock;  // only its clock
  ScriptServer server;
  std::unique_ptr<Downloader> downloader;
};

TEST_F(ResumeJobFlow, ABrokenTransferIsContinuedAndTheCountNeverGoesBack) {
  server.Connection().Request().Send(Whole() + kBody.substr(0, 100000)).Close();
  server.Connection().Request().Send(Part(100000 - 65536));
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(1), "Range: bytes=34464-");
  EXPECT_EQ(window.waits.front(), "Connection lost at 98 Kb of 293 Kb, retrying in 1 s (1 of 5)");
  EXPECT_EQ((std::vector<std::string>(window.moments.begin(), window.moments.begin() + 4)),
            (std::vector<std::string>{"starting", "busy", "waiting", "idle"}));
  int64_t last = 0;
  for (const ShownTransfer& shown : window.transfers) {
    EXPECT_GE(shown.bytes, last);
    last = shown.bytes;
  }
  EXPECT_EQ(window.transfers.back(), (ShownTransfer{300000, 300000}));
}

TEST_F(ResumeJobFlow, SpentTriesKeepTheBytesAndALaterStartContinuesThem) {
  server.Connection().Request().Send(Whole() + kBody.substr(0, 100000)).Close();
  for (int i = 0; i < 5; ++i) server.Connection().Request().Send("HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(Run(), "HTTP/1.1 503 Busy\r\n6 tries were made; the bytes received are kept, and Start continues from them.");
  EXPECT_TRUE(window.Saw("failed"));
  EXPECT_TRUE(ReadFile(Temp()) == kBody.substr(0, 100000));

  // The next Start knows nothing of the first answer but the bytes: no If-Range, the overlap decides.
  server.Connection().Request().Send(Part(100000 - 65536));
  window.transfers.clear();
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(6), "Range: bytes=34464-");
  EXPECT_EQ(server.Requests()[6].find("If-Range"), std::string::npos);
  EXPECT_GE(window.transfers.front().bytes, 100000);
}

TEST_F(ResumeJobFlow, AKeptFileOfOtherBytesIsFetchedAgainWhole) {
  WriteFile(Temp(), std::string(100000, 'x'));  // another video's
  server.Connection().Request().Send(Part(100000 - 65536));
  server.Connection().Request().Send(Whole() + kBody);
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(0), "Range: bytes=34464-");
  EXPECT_EQ(RangeOf(1), "");
}

// A program ended in the middle leaves the file at its full length, zeros where nothing was
// written yet: the next Start continues from the bytes written, not from the start.
TEST_F(ResumeJobFlow, AfterACrashStartContinuesFromTheBytesWritten) {
  WriteFile(Temp(), kBody.substr(0, 150000) + std::string(150000, '\0'));
  server.Connection().Request().Send(Part(150000 - 65536));
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(0), "Range: bytes=84464-");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ResumeJobFlow, ACloseDuringAWaitReportsTheFailureAtOnce) {
  server.Connection().Request().Send(Whole() + kBody.substr(0, 100000)).Close();
  server.Connection().Request().Send(Part(100000 - 65536));
  window.on_messages = [this] {
    if (!window.waits.empty()) window.closing = true;
  };
  EXPECT_EQ(Run(), "Connection Closed Gracefully.");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(ReadFile(Temp()) == kBody.substr(0, 100000));
}

TEST_F(ResumeJobFlow, StopDuringAWaitSavesWhatWasHeld) {
  server.Connection().Request().Send(Whole() + kBody.substr(0, 100000)).Close();
  server.Connection().Request().Send(Part(100000 - 65536));
  window.on_messages = [this] {
    if (!window.waits.empty()) downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody.substr(0, 100000));
  EXPECT_FALSE(FileThere(Temp()));
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
