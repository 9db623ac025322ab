// Network failures carry the Winsock number and the same text on every build.
#include <gtest/gtest.h>

#include "platform/http/socket.h"
#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

TEST(HttpNetwork, RefusedConnection) {
  // Nothing listens on the port ClosedLoopbackPort gives, so the connect is refused.
  FetchOutcome o = FetchUrl("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/");
  EXPECT_EQ(o.error, "Socket Error # 10061\r\nConnection refused.");
}

TEST(HttpNetwork, UnknownHost) {
  // The .invalid top-level name is reserved never to resolve, so the lookup fails.
  FetchOutcome o = FetchUrl("http://no-such-host.invalid/");
  EXPECT_EQ(o.error, "Socket Error # 11001\r\nHost not found.");
}

TEST(HttpNetwork, ConnectingIsLimitedInTimeAndStaysResponsive) {
  UnansweredPort port;
  HttpLimits limits;
  // With a 600 ms limit, at least 5 idle events show the client keeps raising them while the
  // connect waits.
  limits.connect_timeout_ms = 600;
  FetchOutcome o = FetchWith("http://127.0.0.1:" + std::to_string(port.port()) + "/",
                             [](HttpClient&, RecordingEvents&) {}, limits);
  EXPECT_EQ(o.error, "Socket Error # 10060\r\nConnection timed out.");
  EXPECT_GE(o.idles, 5);
}

TEST(HttpNetwork, WaitingForTheResponseRaisesIdleEvents) {
  ScriptServer server;
  // The server answers 400 ms after the request; the idle events must come while the client waits
  // for it.
  server.Connection().Request().Pause(400).Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, "");
  EXPECT_GE(o.idles, 4);
}

TEST(HttpNetwork, ResetInsideTheBody) {
#ifdef _WIN32
  GTEST_SKIP() << "under Wine an abortive close of the test server arrives as an orderly one";
#endif
  ScriptServer server;
  // The header promises 100 bytes, two arrive, then the connection is reset; what came stays in
  // the file.
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab").Pause(200).Reset();
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, "Socket Error # 10054\r\nConnection reset by peer.");
  EXPECT_EQ(o.data, "ab");
}

// The same cut-back where no reset can be made to show (Wine reports one as an orderly close): the
// socket failure is raised from inside the body by the work event, as a failing Disconnect's would be.
TEST(HttpNetwork, ASocketFailureInsideTheBodyCutsTheFileBack) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
  auto client = MakeHttpClient();
  RecordingEvents events;
  events.Guard(*client);
  // The work event for the first body bytes throws the reset's error, as if the socket had failed
  // there.
  events.on_work = [](int) { throw SocketError(10054); };
  client->SetEvents(&events);
  MemoryBodyFile file;
  try {
    client->Get(server.Url("/"), file);
    ADD_FAILURE() << "the fetch returned";
  } catch (const FetchFailure& e) {
    EXPECT_EQ(e.kind(), FetchFailure::Kind::kLost);
    EXPECT_STREQ(e.what(), "Socket Error # 10054\r\nConnection reset by peer.");
  }
  // The file was sized from Content-Length to 100 bytes, then cut back to the two received.
  EXPECT_EQ(file.reserved(), (std::vector<int64_t>{100}));
  EXPECT_EQ(file.data(), "ab");
}

TEST(HttpNetwork, ProxyPortOutOfRange) {
  // 0 and 70000 lie outside the 1 to 65535 range of TCP ports, and each ends with the same error.
  for (int port : {0, 70000}) {
    FetchOutcome o = FetchWith("http://cache.example/", [port](HttpClient& c, RecordingEvents&) {
      c.SetProxy("127.0.0.1", port);
    });
    EXPECT_EQ(o.error, "Socket Error # 10049\r\nCannot assign requested address.");
  }
}

}  // namespace
