// Whole jobs with the real HTTP client against the scriptable server on 127.0.0.1, reached as
// the proxy (the fetch address names the cache host).
#include <gtest/gtest.h>

#include "tests/support/fake_retry_host.h"
#include "tests/support/guarded_clients.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"
#include "tests/support/script_server.h"

namespace {

// Each test scripts the server's answers for one connection, runs one whole job with Run(), then
// checks the target, the temporary file and what the fake window recorded.
class HttpJobFlow : public JobFixture<> {
 protected:
  HttpJobFlow() {
    // The window is filled in with the folder and the server's port before the downloader is made
    // below.
    window.AskForTheTestVideo(folder.str(), server.port());
    JobServices services = FakeServices(clients.Factory());
    // The retries' waits pass on a clock of the test's, not in real time.
    services.retry_clock = clock.Clock();
    MakeDownloader(std::move(services));
  }

  // Runs after every test. A fired guard means a fetch was still running when the guard's time ran
  // out, which the message puts at 10 s.
  void TearDown() override { EXPECT_FALSE(clients.fired()) << "a fetch was still running after 10 s"; }

  std::string Target() const { return folder / "abcdefghijk.flv"; }
  // The temporary file is the target's name plus an underscore, for example ...\abcdefghijk.flv_.
  std::string Temp() const { return Target() + "_"; }

  JobTestFolder folder;
  FakeRetryHost clock;
  GuardedClients clients;
  ScriptServer server;
};

TEST_F(HttpJobFlow, CompleteFetchThroughTheProxy) {
  // The body comes from the server's byte pattern, so the saved file can be compared with
  // Pattern(100000) below.
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n").SendPattern(100000);
  // Run gives the job's report, and an empty string means the job ended without error.
  EXPECT_EQ(Run(), "");
  ASSERT_FALSE(server.Requests().empty());
  // rfind(prefix, 0) == 0 means the first request starts with that line. The request line holds
  // the whole address, port 80 included, which is how a request to a proxy is written.
  EXPECT_EQ(server.Requests()[0].rfind(
                "GET http://cache.youtube.com:80/get_video?video_id=abcdefghijk HTTP/1.1\r\n", 0),
            0u)
      << server.Requests()[0];
  EXPECT_EQ(ReadFile(Target()), ScriptServer::Pattern(100000));
  EXPECT_FALSE(FileThere(Temp()));
  // The last progress shown reached the full size.
  EXPECT_EQ(window.transfers.back(), (ShownTransfer{100000, 100000}));
}

TEST_F(HttpJobFlow, ErrorStatusLeavesAnEmptyTemporaryFile) {
  server.Connection().Request().Send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
  // The report is the answer's status line itself.
  EXPECT_EQ(Run(), "HTTP/1.1 404 Not Found");
  // The temporary file made before the answer stays, holding none of the 404 body.
  EXPECT_TRUE(FileThere(Temp()));
  EXPECT_EQ(ReadFile(Temp()), "");
  EXPECT_FALSE(FileThere(Target()));
  EXPECT_FALSE(window.busy);
  EXPECT_TRUE(window.Saw("failed"));
}

TEST_F(HttpJobFlow, StopMidBodyConvertsThePartAndIsNoError) {
  const int64_t size = 1000000;
  // The five-second pause holds back the rest of the body, so the stop asked for in the message
  // step lands mid-body.
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n").SendPattern(100000)
      .Pause(5000).SendPattern(size - 100000);
  // Stop is clicked once the first block has shown.
  window.on_messages = [&] {
    if (!window.transfers.empty()) downloader->RequestStop();
  };
  // A stop is no error: the report is empty and the part received still becomes the target.
  EXPECT_EQ(Run(), "");
  std::string saved = ReadFile(Target());
  EXPECT_GT(saved.size(), 0u);
  EXPECT_LT(saved.size(), static_cast<size_t>(size));
  // The saved bytes are the pattern's first bytes, so the part arrived whole and in order.
  EXPECT_EQ(saved, ScriptServer::Pattern(static_cast<int64_t>(saved.size())));
  EXPECT_FALSE(FileThere(Temp()));
}

TEST_F(HttpJobFlow, StopWhileWaitingForTheAnswerMakesNoTarget) {
  // The pause comes before any header, so the stop from the first message step lands while the job
  // still waits.
  server.Connection().Request().Pause(5000).Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
  window.on_messages = [&] { downloader->RequestStop(); };
  EXPECT_EQ(Run(), "");
  EXPECT_FALSE(FileThere(Target()));
  EXPECT_FALSE(FileThere(Temp()));
}

TEST_F(HttpJobFlow, RedirectLoopIsAFetchFailure) {
  ScriptServer::Script& script = server.Connection();
  // Each of the fifteen answers sends the client back to the same path.
  for (int i = 0; i < 15; ++i)
    script.Request().Send("HTTP/1.1 302 Found\r\nLocation: /get_video?video_id=abcdefghijk\r\nContent-Length: 0\r\n\r\n");
  // Fifteen requests at most: the answer that a sixteenth would get is never asked for.
  script.Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
  EXPECT_EQ(Run(), "Too many redirects");
  EXPECT_EQ(server.Requests().size(), 15u);
  EXPECT_EQ(ReadFile(Temp()), "");
  EXPECT_FALSE(FileThere(Target()));
}

TEST_F(HttpJobFlow, HttpsRedirectIsAFetchFailure) {
  server.Connection().Request().Send("HTTP/1.1 302 Found\r\nLocation: https://cache.youtube.com/x\r\nContent-Length: 0\r\n\r\n");
  // Only the presence of a report is checked here, not its text.
  EXPECT_NE(Run(), "");
  EXPECT_TRUE(FileThere(Temp()));
  EXPECT_FALSE(FileThere(Target()));
}

TEST_F(HttpJobFlow, BodyCutShortIsAFetchFailureKeepingWhatArrived) {
  // The connection closes after 10 of the 100 bytes promised.
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789").Close();
  EXPECT_NE(Run(), "");
  EXPECT_EQ(ReadFile(Temp()), "0123456789");
  EXPECT_FALSE(FileThere(Target()));
}

TEST_F(HttpJobFlow, RefusedConnectionIsReported) {
  // Nothing listens on this loopback port, so the connection is refused.
  window.proxy_port = std::to_string(ClosedLoopbackPort());
  // Only the start of the report is fixed, because the error number after it varies.
  EXPECT_EQ(Run().rfind("Socket Error # ", 0), 0u);
  EXPECT_TRUE(FileThere(Temp()));
}

}  // namespace
