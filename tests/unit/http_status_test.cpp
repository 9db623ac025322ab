// Answers other than success: the fetch fails with the status line once the body is dropped.
#include <gtest/gtest.h>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

using Log = std::vector<std::string>;

// One row: the raw answer, the expected error text, and the begin and work events recorded while
// its body is read.
struct StatusCase {
  const char* name;
  std::string response;
  std::string error;
  Log log;
};

class Statuses : public testing::TestWithParam<StatusCase> {};

// Every row must fail with the status line as the error and leave the file empty. The log shows
// whether the error body was still read and counted.
TEST_P(Statuses, FailWithTheStatusLineAndWriteNothing) {
  const StatusCase& c = GetParam();
  ScriptServer server;
  // The connection stays open after the script: a client waiting for more would hang here.
  server.Connection().Request().Send(c.response);
  // FetchUrl returns the error text, the bytes written and the recorded events.
  FetchOutcome o = FetchUrl(server.Url("/v"));
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.data, "");
  EXPECT_EQ(o.log, c.log);
}

// 404 and chunked 500 bodies are read and counted (the chunked one begins with the chunk's size,
// 4). 304 is read as bodiless despite Content-Length 50, and 101 as bodiless too. Broken framing,
// such as a non-numeric length or an unknown coding, records no events at all.
INSTANTIATE_TEST_SUITE_P(
    Http, Statuses,
    testing::Values(
        StatusCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here.", "HTTP/1.1 404 Not Found",
                   {"begin 9", "work 9"}},
        StatusCase{"ServerErrorChunked",
                   "HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n4\r\noops\r\n0\r\n\r\n",
                   "HTTP/1.1 500 Internal Server Error", {"begin 4", "work 4"}},
        StatusCase{"NotModifiedHasNoBody", "HTTP/1.1 304 Not Modified\r\nContent-Length: 50\r\n\r\n",
                   "HTTP/1.1 304 Not Modified", {}},
        StatusCase{"Unauthorized", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 401 Unauthorized",
                   {}},
        StatusCase{"ProxyAuthentication", "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n",
                   "HTTP/1.1 407 Proxy Authentication Required", {}},
        StatusCase{"CodeNotANumber", "HTTP/1.1 2x0 Odd\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 2x0 Odd", {}},
        // Broken framing: the status line is still what the user sees, and the body is not read.
        StatusCase{"BadLengthOnNotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: nine\r\n\r\nnot here.",
                   "HTTP/1.1 404 Not Found", {}},
        StatusCase{"UnknownCodingOnServerError",
                   "HTTP/1.1 503 Service Unavailable\r\nTransfer-Encoding: gzip\r\n\r\nxyz",
                   "HTTP/1.1 503 Service Unavailable", {}},
        StatusCase{"SwitchingProtocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", "HTTP/1.1 101 Switching Protocols",
                   {}}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// A 3000 ms gap inside an error body exceeds the 2000 ms limit, so "Read Timeout" replaces the
// status line as the error.
TEST(HttpStatus, APauseOver2000MsInAnErrorBodyIsAReadTimeout) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\nabc").Pause(3000).Send("defghij");
  FetchOutcome o = FetchUrl(server.Url("/v"));
  EXPECT_EQ(o.error, "Read Timeout");
  EXPECT_EQ(o.data, "");
}

// The same kind of gap, 2600 ms, inside a 200 body is waited out; more than 10 idle events fire
// during the wait.
TEST(HttpStatus, ASuccessBodyMayPauseWithoutLimit) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc").Pause(2600).Send("def");
  FetchOutcome o = FetchUrl(server.Url("/v"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "abcdef");
  EXPECT_GT(o.idles, 10);
}

}  // namespace
