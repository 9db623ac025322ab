// Redirect chains: relative and absolute Locations, other hosts, keep-alive, the 15-request limit.
#include <gtest/gtest.h>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

using Log = std::vector<std::string>;

// A 302 to location with optional extra header lines; its 5-byte body is moved.
std::string Redirect(const std::string& location, const std::string& extra = "") {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\n" + extra + "Content-Length: 5\r\n\r\nmoved";
}
const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nDATA";

// The first line of a raw request, such as GET /second HTTP/1.1.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

TEST(HttpRedirect, RelativeChainOnOneKeptConnection) {
  ScriptServer server;
  server.Connection()
      .Request().Send(Redirect("/second"))
      .Request().Send("HTTP/1.1 301 Moved\r\nLocation: third?x=1\r\nContent-Length: 0\r\n\r\n")
      .Request().Send(kOk);
  // /second replaces the path; third?x=1 is then resolved against /second's directory, /, giving
  // /third?x=1.
  FetchOutcome o = FetchUrl(server.Url("/dir/first"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  // Each redirect body shows with its own begin event; the file is emptied for each redirect.
  EXPECT_EQ(o.log, (Log{"begin 5", "work 5", "begin 4", "work 4"}));
  EXPECT_EQ(o.empties, 2);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(RequestLine(requests[1]), "GET /second HTTP/1.1");
  EXPECT_EQ(RequestLine(requests[2]), "GET /third?x=1 HTTP/1.1");
  // All three requests went over the one accepted connection.
  EXPECT_EQ(server.Accepted(), 1);
}

TEST(HttpRedirect, AbsoluteLocationToAnotherHost) {
  ScriptServer first, second;
  first.Connection().Request().Send(Redirect("http://localhost:" + std::to_string(second.port()) + "/v"));
  second.Connection().Request().Send(kOk);
  FetchOutcome o = FetchUrl(first.Url("/"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  ASSERT_EQ(second.Requests().size(), 1u);
  // The Host header names the redirect's host and port, not the first server's.
  EXPECT_NE(second.Requests()[0].find("\r\nHost: localhost:" + std::to_string(second.port()) + "\r\n"),
            std::string::npos);
}

struct ReuseCase {
  const char* name;
  std::string first_response;
  int connections;
};

class Reuse : public testing::TestWithParam<ReuseCase> {};

TEST_P(Reuse, KeepsTheConnectionOnlyWhenItMay) {
  ScriptServer server;
  server.Connection().Request().Send(GetParam().first_response).Request().Send(kOk);
  // A second scripted connection is only offered when the first must not be reused.
  if (GetParam().connections == 2) server.Connection().Request().Send(kOk);
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  EXPECT_EQ(server.Accepted(), GetParam().connections);
}

// The connection is dropped for Connection: close in any case, for an HTTP/1.0 answer without
// keep-alive, and when bytes follow the response body.
INSTANTIATE_TEST_SUITE_P(
    Http, Reuse,
    testing::Values(ReuseCase{"KeepAlive", Redirect("/b"), 1},
                    ReuseCase{"ConnectionClose", Redirect("/b", "Connection: CLOSE\r\n"), 2},
                    ReuseCase{"Http10", "HTTP/1.0 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n", 2},
                    ReuseCase{"BytesAfterTheResponse", Redirect("/b") + "HTTP/1.1 200 OK\r\n\r\n", 2}),
    [](const testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST(HttpRedirect, AKeptConnectionTheServerClosedIsReplaced) {
  ScriptServer server;
  // The server closes the kept connection 50 ms after the redirect; the 200 ms sleep in the work
  // event lets that close arrive, and the client must open a second connection rather than fail.
  server.Connection().Request().Send(Redirect("/b")).Pause(50).Close();
  server.Connection().Request().Send(kOk);
  FetchOutcome o = FetchWith(server.Url("/"), [](HttpClient&, RecordingEvents& e) {
    // Let the close arrive before the next request goes out.
    e.on_work = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
  });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  EXPECT_EQ(server.Accepted(), 2);
}

TEST(HttpRedirect, FifteenRequestsAtMost) {
  // 14 redirects plus the final answer make 15 requests and succeed; with 15 redirects the 15th
  // answer is yet another redirect and the fetch fails without data.
  for (int redirects : {14, 15}) {
    ScriptServer server;
    auto& script = server.Connection();
    for (int i = 0; i < redirects; ++i) script.Request().Send(Redirect("/r" + std::to_string(i)));
    script.Request().Send(kOk);
    FetchOutcome o = FetchUrl(server.Url("/"));
    if (redirects == 14) {
      EXPECT_EQ(o.error, "");
      EXPECT_EQ(o.data, "DATA");
    } else {
      EXPECT_EQ(o.error, "Too many redirects");
      EXPECT_EQ(o.data, "");
    }
    // Either way no 16th request is sent.
    EXPECT_EQ(server.Requests().size(), 15u);
  }
}

struct LocationCase {
  const char* name;
  std::string response;
  std::string error;
  std::string data;
};

class RedirectAnswers : public testing::TestWithParam<LocationCase> {};

TEST_P(RedirectAnswers, FollowOrFail) {
  ScriptServer server;
  // The second answer is ready in case the first is followed.
  server.Connection().Request().Send(GetParam().response).Request().Send(kOk);
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, GetParam().error);
  EXPECT_EQ(o.data, GetParam().data);
}

// A Location on a 200 is still followed, so the data comes from the second answer; https fails
// with the IOHandler error, other schemes and a Location with a space are refused, and a 302
// without Location or a 304 ends with its status line.
INSTANTIATE_TEST_SUITE_P(
    Http, RedirectAnswers,
    testing::Values(
        LocationCase{"LocationOn200", "HTTP/1.1 200 OK\r\nLocation: /b\r\nContent-Length: 3\r\n\r\nxyz", "", "DATA"},
        LocationCase{"Https", Redirect("https://secure.example/v"), "IOHandler value is not valid", ""},
        LocationCase{"OtherScheme", Redirect("ftp://files.example/v"), "Unsupported protocol: ftp", ""},
        LocationCase{"SpaceInLocation", Redirect("/a b"), "Invalid redirect location", ""},
        LocationCase{"RedirectWithoutLocation", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 302 Found",
                     ""},
        LocationCase{"NotModifiedIsNoRedirect", "HTTP/1.1 304 Not Modified\r\n\r\n", "HTTP/1.1 304 Not Modified", ""}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

TEST(HttpRedirect, APauseOver4000MsEndsARedirectBodyQuietly) {
  // The redirect body promises 10 bytes, sends 3, then stalls 6 s; after 4000 ms the client gives
  // up on the rest without error and follows the redirect on a new connection.
  ScriptServer server;
  server.Connection().Request()
      .Send("HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 10\r\n\r\nmov").Pause(6000);
  server.Connection().Request().Send(kOk);
  FetchOutcome o = FetchUrl(server.Url("/"));
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  // The redirect still shows only the 3 bytes that arrived.
  EXPECT_EQ(o.log, (Log{"begin 10", "work 3", "begin 4", "work 4"}));
}

TEST(HttpRedirect, ThroughAProxyEveryRequestGoesToTheProxy) {
  ScriptServer proxy;
  proxy.Connection().Request().Send(Redirect("http://second.example/v")).Request().Send(kOk);
  FetchOutcome o = FetchWith("http://first.example/", [&](HttpClient& c, RecordingEvents&) {
    c.SetProxy("127.0.0.1", proxy.port());
  });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "DATA");
  auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Through a proxy the request line carries the absolute URL with the default port 80 written
  // out, and goes to the proxy even though the redirect names another host.
  EXPECT_EQ(RequestLine(requests[1]), "GET http://second.example:80/v HTTP/1.1");
}

}  // namespace
