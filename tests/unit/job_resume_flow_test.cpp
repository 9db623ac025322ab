// Whole jobs whose transfer breaks: the retries as the window sees them, the report when the
// tries are spent, and a later Start that continues what was kept.
#include <gtest/gtest.h>

#include "tests/support/fake_retry_host.h"
#include "tests/support/guarded_clients.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"
#include "tests/support/script_server.h"

namespace {

const std::string kBody = ScriptServer::Pattern(300000);

std::string Whole() { return "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\nETag: \"v\"\r\n\r\n"; }
std::string Part(int64_t first) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) +
         "-299999/300000\r\nContent-Length: " + std::to_string(300000 - first) + "\r\nETag: \"v\"\r\n\r\n" +
         kBody.substr(static_cast<size_t>(first));
}

std::string HeadPart(const std::string& video = kBody, const std::string& etag = "\"v\"") {
  return HeadAnswer(video, etag);
}

class ResumeJobFlow : public JobFixture<> {
 protected:
  ResumeJobFlow() {
    window.AskForTheTestVideo(folder.str(), server.port());
    JobServices services = FakeServices(clients.Factory());
    services.retry_clock = clock.Clock();
    MakeDownloader(std::move(services));
  }

  void TearDown() override { EXPECT_FALSE(clients.fired()) << "a fetch was still running after 10 s"; }

  std::string Target() const { return folder / "abcdefghijk.flv"; }
  std::string Temp() const { return Target() + "_"; }
  std::string RangeOf(size_t request) const {
    const std::string r = server.Requests().at(request);
    const size_t at = r.find("\r\nRange: ");
    return at == std::string::npos ? "" : r.substr(at + 2, r.find("\r\n", at + 2) - at - 2);
  }

  JobTestFolder folder;
  GuardedClients clients;
  FakeRetryHost clock;  // only its clock
  ScriptServer server;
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

  // The next Start knows nothing of the first answer but the bytes: their head and the overlap
  // decide, and the head's answer gives the tag the overlap is asked with.
  server.Connection().Request().Send(HeadPart());
  // The head reached into the overlap: the rest goes on after it, comparing what is left of it.
  server.Connection().Request().Send(Part(65536));
  window.transfers.clear();
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(6), "Range: bytes=0-65535");
  EXPECT_EQ(server.Requests()[6].find("If-Range"), std::string::npos);
  EXPECT_EQ(RangeOf(7), "Range: bytes=65536-");
  EXPECT_NE(server.Requests()[7].find("If-Range: \"v\""), std::string::npos);
  EXPECT_GE(window.transfers.front().bytes, 100000);
}

TEST_F(ResumeJobFlow, AKeptFileOfOtherBytesIsFetchedAgainWhole) {
  WriteFile(Temp(), std::string(100000, 'x'));  // another video's
  server.Connection().Request().Send(HeadPart());
  server.Connection().Request().Send(Whole() + kBody);
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(0), "Range: bytes=0-65535");
  EXPECT_EQ(RangeOf(1), "");
}

// A program ended in the middle leaves the file at its full length, zeros where nothing was
// written yet: the next Start continues from the bytes written, not from the start.
TEST_F(ResumeJobFlow, AfterACrashStartContinuesFromTheBytesWritten) {
  WriteFile(Temp(), kBody.substr(0, 150000) + std::string(150000, '\0'));
  server.Connection().Request().Send(HeadPart());
  server.Connection().Request().Send(Part(150000 - 65536));
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(0), "Range: bytes=0-65535");
  EXPECT_EQ(RangeOf(1), "Range: bytes=84464-");
  EXPECT_EQ(server.Requests().size(), 2u);
}

// A head whose answer broke off before it was all compared proves nothing: the next try asks for it again.
TEST_F(ResumeJobFlow, AHeadThatBrokeOffIsAskedForAgain) {
  WriteFile(Temp(), kBody.substr(0, 150000) + std::string(150000, '\0'));
  server.Connection().Request().Send(HeadPart().substr(0, HeadPart().size() - 60000)).Close();
  server.Connection().Request().Send(HeadPart());
  server.Connection().Request().Send(Part(150000 - 65536));
  EXPECT_EQ(Run(), "");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(RangeOf(0), "Range: bytes=0-65535");
  EXPECT_EQ(RangeOf(1), "Range: bytes=0-65535");
  EXPECT_EQ(RangeOf(2), "Range: bytes=84464-");
}

// What a crash kept is joined only to the version it is of: one whose head differs, or whose whole
// length is not the one the kept file was sized to, is fetched again from its start, however well
// the bytes around the kept point match.
TEST_F(ResumeJobFlow, AfterACrashAnotherVersionIsNeverJoinedToTheKeptBytes) {
  std::string other_head = kBody;
  for (size_t i = 0; i < 1000; ++i) other_head[i] = static_cast<char>(other_head[i] ^ 0x21);
  // Longer, and different between the head and the overlap, where nothing is compared.
  std::string longer = kBody + ScriptServer::Pattern(100000);
  for (size_t i = 70000; i < 80000; ++i) longer[i] = static_cast<char>(longer[i] ^ 0x21);
  for (const std::string* video : {&other_head, &longer}) {
    SCOPED_TRACE(video == &longer ? "longer" : "another head");
    std::filesystem::remove(OnDisk(Target()));
    WriteFile(Temp(), kBody.substr(0, 150000) + std::string(150000, '\0'));
    const size_t first = server.Requests().size();
    server.Connection().Request().Send(HeadPart(*video, "\"v2\""));
    server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(video->size()) +
                                       "\r\nETag: \"v2\"\r\n\r\n" + *video);
    EXPECT_EQ(Run(), "");
    EXPECT_TRUE(ReadFile(Target()) == *video) << "the kept head joined to another version's tail";
    EXPECT_EQ(RangeOf(first), "Range: bytes=0-65535");
    EXPECT_EQ(RangeOf(first + 1), "");
  }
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
