// Network failures carry the Winsock number and the same text on every build.
#include <gtest/gtest.h>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

TEST(HttpNetwork, RefusedConnection) {
  FetchOutcome o = FetchUrl("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/");
  EXPECT_EQ(o.error, "Socket Error # 10061\r\nConnection refused.");
}

TEST(HttpNetwork, UnknownHost) {
  FetchOutcome o = FetchUrl("http://no-such-host.invalid/");
  EXPECT_EQ(o.error, "Socket Error # 11001\r\nHost not found.");
}

TEST(HttpNetwork, ConnectingIsLimitedInTimeAndStaysResponsive) {
  UnansweredPort port;
  HttpLimits limits;
  limits.connect_timeout_ms = 600;
  FetchOutcome o = FetchWith("http://127.0.0.1:" + std::to_string(port.port()) + "/",
                             [](HttpClient&, RecordingEvents&) {}, limits);
  EXPECT_EQ(o.error, "Socket Error # 10060\r\nConnection timed out.");
  EXPECT_GE(o.idles, 5);
}

TEST(HttpNetwork, WaitingForTheResponseRaisesIdleEvents) {
  ScriptServer server;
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
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab").Pause(200).Reset();
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, "Socket Error # 10054\r\nConnection reset by peer.");
  EXPECT_EQ(o.data, "ab");
}

TEST(HttpNetwork, ProxyPortOutOfRange) {
  for (int port : {0, 70000}) {
    FetchOutcome o = FetchWith("http://cache.example/", [port](HttpClient& c, RecordingEvents&) {
      c.SetProxy("127.0.0.1", port);
    });
    EXPECT_EQ(o.error, "Socket Error # 10049\r\nCannot assign requested address.");
  }
}

}  // namespace
