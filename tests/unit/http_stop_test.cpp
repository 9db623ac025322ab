// Disconnect from inside an event: the piece already taken stays written, nothing more is read.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

using Log = std::vector<std::string>;

// As the job does it: once stop is asked for, every work event disconnects.
auto StopAtWork(int n) {
  // Setup hook for FetchWith: on_work gets the running byte count. From the first count reaching
  // n, every later work event disconnects again.
  return [n](HttpClient& client, RecordingEvents& events) {
    events.on_work = [&client, n](int count) {
      if (count >= n) client.Disconnect();
    };
  };
}

// One row: head is the answer's head, stop_at_work is the count that triggers the disconnect, and
// written is the file size expected at the end.
struct StopCase {
  const char* name;
  std::string head;
  int stop_at_work;
  std::string error;
  Log log;
  int64_t written;
};

class Stops : public testing::TestWithParam<StopCase> {};

// The server sends 3 bytes, then the rest of 65536, then 50000. The second work event is at 32771
// = 3 + 32768, so a stop there leaves 32771 bytes written.
TEST_P(Stops, EndTheFetchAtTheWorkEvent) {
  const StopCase& c = GetParam();
  ScriptServer server;
  // Headers with 3 bytes, then two full blocks, then the server keeps the connection open.
  server.Connection().Request().Send(c.head + "abc").Pause(300).SendPattern(65536 - 3).Pause(300).SendPattern(50000);
  // FetchWith runs the hook before fetching, so the handlers are in place for the first event.
  FetchOutcome o = FetchWith(server.Url("/"), StopAtWork(c.stop_at_work));
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.log, c.log);
  EXPECT_EQ(static_cast<int64_t>(o.data.size()), c.written);
}

// With a length or read-until-close framing, a stop ends the fetch without error; until-close
// begins with 0. The chunk size 30000 is hex, so begin shows 196608. Stopping inside that chunk
// leaves the body unfinished, giving "Not Connected".
INSTANTIATE_TEST_SUITE_P(
    Http, Stops,
    testing::Values(
        StopCase{"LengthAtFirstPiece", "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n", 1, "",
                 {"begin 200000", "work 3"}, 3},
        StopCase{"LengthAtSecondBlock", "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n", 2, "",
                 {"begin 200000", "work 3", "work 32771"}, 32771},
        StopCase{"UntilClose", "HTTP/1.1 200 OK\r\n\r\n", 2, "", {"begin 0", "work 3", "work 32771"}, 32771},
        StopCase{"InsideAChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n30000\r\n", 2,
                 "Not Connected", {"begin 196608", "work 3", "work 32771"}, 32771}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The chunk's 3 bytes are all read, but the next chunk-size line is not. The body is therefore
// unfinished and the error is "Not Connected", while "abc" stays written.
TEST(HttpStop, AtTheLastPieceOfAChunkTheNextChunkLineIsStillToRead) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc");
  FetchOutcome o = FetchWith(server.Url("/"), StopAtWork(1));
  EXPECT_EQ(o.error, "Not Connected");
  EXPECT_EQ(o.data, "abc");
}

// A disconnect in the redirect body's work event does not prevent following the redirect. The stop
// stays set and takes effect at the next body's first work event, leaving its 5 bytes.
TEST(HttpStop, StaysInForceForTheFollowingRedirect) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 5\r\n\r\nmoved");
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nvideo").Pause(300).SendPattern(99995);
  FetchOutcome o = FetchWith(server.Url("/"), StopAtWork(1));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.log, (Log{"begin 5", "work 5", "begin 100000", "work 5"}));
  EXPECT_EQ(o.data, "video");
  EXPECT_EQ(server.Requests().size(), 2u);
}

// on_idle gets the idle count. The third idle falls while the chunk line "1" is incomplete, so no
// further work is logged and the error is "Not Connected".
TEST(HttpStop, WhileWaitingInsideAChunkLine) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n1").Pause(5000);
  FetchOutcome o = FetchWith(server.Url("/"), [](HttpClient& c, RecordingEvents& e) {
    e.on_idle = [&c](int n) {
      if (n == 3) c.Disconnect();
    };
  });
  EXPECT_EQ(o.error, "Not Connected");
  EXPECT_EQ(o.data, "abc");
  EXPECT_EQ(o.log, (Log{"begin 3", "work 3"}));
}

// Stopping before any response arrives writes nothing; exactly 3 idles show the stop takes effect
// at once.
TEST(HttpStop, WhileWaitingForTheResponse) {
  ScriptServer server;
  server.Connection().Request().Pause(5000).Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  FetchOutcome o = FetchWith(server.Url("/"), [](HttpClient& c, RecordingEvents& e) {
    e.on_idle = [&c](int n) {
      if (n == 3) c.Disconnect();
    };
  });
  EXPECT_EQ(o.error, "Not Connected");
  EXPECT_EQ(o.idles, 3);
  EXPECT_EQ(o.data, "");
}

// With Content-Length, a stop between blocks ends without error and keeps the 2 bytes read.
TEST(HttpStop, BetweenBlocksOfASlowBody) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab").Pause(5000).Send("rest");
  FetchOutcome o = FetchWith(server.Url("/"), [](HttpClient& c, RecordingEvents& e) {
    e.on_idle = [&c](int n) {
      if (n == 3) c.Disconnect();
    };
  });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "ab");
  EXPECT_EQ(o.log, (Log{"begin 100", "work 2"}));
}

// Bytes that arrived after the last work event but make no full block yet are written too, and
// counted, so that the last count shown is what the file holds.
TEST(HttpStop, WhileWaitingWithPartOfABlockReceived) {
  // Rows with and without Content-Length, and the begin line each logs.
  struct Row {
    const char* head;
    const char* begin;
  };
  for (const Row& row : {Row{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", "begin 100"},
                         Row{"HTTP/1.1 200 OK\r\n\r\n", "begin 0"}}) {
    SCOPED_TRACE(row.head);
    ScriptServer server;
    // "ab" arrives, "cd" follows 200 ms later, and "rest" only after 10 s. A stop at 1500 ms
    // therefore falls with "cd" received but unlogged.
    server.Connection().Request().Send(std::string(row.head) + "ab").Pause(200).Send("cd").Pause(10000).Send("rest");
    // Timing from here puts the 1500 ms cutoff after "cd" (about 200 ms) and before "rest" (about
    // 10200 ms).
    const auto start = std::chrono::steady_clock::now();
    FetchOutcome o = FetchWith(server.Url("/"), [start](HttpClient& c, RecordingEvents& e) {
      e.on_idle = [&c, start](int) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1500)) c.Disconnect();
      };
    });
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.data, "abcd");
    // "work 4" is the flushed partial block, so the last count equals the file's 4 bytes.
    EXPECT_EQ(o.log, (Log{row.begin, "work 2", "work 4"}));
  }
}

// UnansweredPort never completes a connection; the third idle during connect stops the fetch with
// "Not Connected".
TEST(HttpStop, WhileConnecting) {
  UnansweredPort port;
  FetchOutcome o = FetchWith("http://127.0.0.1:" + std::to_string(port.port()) + "/", [](HttpClient& c, RecordingEvents& e) {
    e.on_idle = [&c](int n) {
      if (n == 3) c.Disconnect();
    };
  });
  EXPECT_EQ(o.error, "Not Connected");
  EXPECT_EQ(o.idles, 3);
}

}  // namespace
