// The request bytes on the wire: direct, through a proxy, Host with its port, and cookies.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/http/http_client.h"
#include "platform/http/http_request.h"
#include "platform/http/http_url.h"
#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

// Header lines every built request carries, in this order, after the request line; %HOST% is
// replaced per case with the host, plus its port where one is shown.
const char kHeaders[] =
    "Content-Type: text/html\r\n"
    "Host: %HOST%\r\n"
    "Accept: text/html, */*\r\n"
    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";

// Assembles the exact request head: request line, the headers with the host filled in, a Cookie
// line only when a cookie string is given, then the empty line that ends the head.
std::string Expected(const std::string& line, const std::string& host, const std::string& cookie = "") {
  std::string h = kHeaders;
  // 6 is the length of "%HOST%"; find always succeeds because kHeaders holds the placeholder
  // exactly once.
  h.replace(h.find("%HOST%"), 6, host);
  // The Cookie line, when present, comes after User-Agent. For example, Expected("GET / HTTP/1.1",
  // "h", "a=1") ends with "User-Agent: ...\r\nCookie: a=1\r\n\r\n".
  return line + "\r\n" + h + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "\r\n";
}

// One row of the table: name becomes the test's name, proxy selects the request form, and expected
// holds the exact bytes.
struct RequestCase {
  const char* name;
  std::string url;
  bool proxy;
  std::string expected;
};

class RequestBytes : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestBytes, AreExact) {
  const RequestCase& c = GetParam();
  // The third argument of BuildGetRequest is left empty in every row.
  EXPECT_EQ(BuildGetRequest(ParseHttpUrl(c.url), c.proxy, ""), c.expected);
}

// The rows show that Host carries the port only when the URL names one, and that a URL without a
// path asks for "/". Through a proxy the request line holds the absolute URL with its port written
// out, ":80" included, while Host keeps the URL's own form.
INSTANTIATE_TEST_SUITE_P(
    Http, RequestBytes,
    testing::Values(
        RequestCase{"Direct", "http://cache.example/get_video?video_id=abc", false,
                    Expected("GET /get_video?video_id=abc HTTP/1.1", "cache.example")},
        RequestCase{"DirectOtherPort", "http://cache.example:8080/get_video?video_id=abc", false,
                    Expected("GET /get_video?video_id=abc HTTP/1.1", "cache.example:8080")},
        RequestCase{"DirectNoPath", "http://cache.example", false, Expected("GET / HTTP/1.1", "cache.example")},
        RequestCase{"ProxyWritesPort80", "http://cache.example/get_video?video_id=abc", true,
                    Expected("GET http://cache.example:80/get_video?video_id=abc HTTP/1.1", "cache.example")},
        RequestCase{"ProxyOtherPort", "http://cache.example:81/x", true,
                    Expected("GET http://cache.example:81/x HTTP/1.1", "cache.example:81")}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(HttpRequest, GoesOnTheWireAsBuilt) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  auto client = MakeHttpClient();
  MemoryBodyFile file;
  GuardedGet(*client, server.Url("/get_video?video_id=abc"), file);
  // Exactly one request: the empty 200 answer ends the fetch with no retry.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            Expected("GET /get_video?video_id=abc HTTP/1.1", "127.0.0.1:" + std::to_string(server.port())));
}

// The TCP connection goes to the proxy's address, but the request line and Host name the origin;
// the body "ok" is the proxy's answer.
TEST(HttpRequest, ThroughAProxyTheConnectionGoesToTheProxy) {
  ScriptServer proxy;
  proxy.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  auto client = MakeHttpClient();
  client->SetProxy("127.0.0.1", proxy.port());
  MemoryBodyFile file;
  GuardedGet(*client, "http://cache.example/get_video?video_id=abc", file);
  EXPECT_EQ(file.data(), "ok");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0], Expected("GET http://cache.example:80/get_video?video_id=abc HTTP/1.1",
                                          "cache.example"));
}

// An empty proxy host with a port set leaves the client direct, so the request line is in origin
// form. Seventeen is the length of "GET /x HTTP/1.1\r\n".
TEST(HttpRequest, AnEmptyProxyServerMeansDirect) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  auto client = MakeHttpClient();
  client->SetProxy("", 3128);
  MemoryBodyFile file;
  GuardedGet(*client, server.Url("/x"), file);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].substr(0, 17), "GET /x HTTP/1.1\r\n");
}

// Cookies of one fetch go back to the host that set them (where path and domain match), never elsewhere.
TEST(HttpRequest, CookiesGoBackOnlyWhereTheyApply) {
  ScriptServer other;
  ScriptServer server;
  const std::string other_url = "http://localhost:" + std::to_string(other.port()) + "/end";
  // The first redirect sets four cookies. a has no attributes, b is limited to /deep, c names
  // another domain, and d is Secure and so is never sent over plain http.
  server.Connection().Request()
      .Send("HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2; Path=/deep\r\n"
            "Set-Cookie: c=3; Domain=elsewhere.example\r\nSet-Cookie: d=4; Secure\r\n"
            "Location: /next\r\nContent-Length: 0\r\n\r\n")
      .Request()
      .Send("HTTP/1.1 302 Found\r\nLocation: /deep/x\r\nContent-Length: 0\r\n\r\n")
      .Request()
      .Send("HTTP/1.1 302 Found\r\nLocation: " + other_url + "\r\nContent-Length: 0\r\n\r\n");
  other.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  auto client = MakeHttpClient();
  // With redirects followed, the single GuardedGet walks /start, /next, /deep/x and then the other
  // server.
  client->SetFollowRedirects(true);
  MemoryBodyFile file;
  GuardedGet(*client, server.Url("/start"), file);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(requests[0], Expected("GET /start HTTP/1.1", host));
  EXPECT_EQ(requests[1], Expected("GET /next HTTP/1.1", host, "a=1"));
  // b's longer matching path puts it before a; c and d never appear.
  EXPECT_EQ(requests[2], Expected("GET /deep/x HTTP/1.1", host, "b=2; a=1"));
  ASSERT_EQ(other.Requests().size(), 1u);
  // The other host gets no Cookie header at all.
  EXPECT_EQ(other.Requests()[0].find("Cookie"), std::string::npos);
}

// Cookies set during one Get are not sent by the next Get on the same client, and each fetch
// accepts its own connection.
TEST(HttpRequest, NothingOfOneFetchReachesTheNext) {
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n");
  // A second Connection() scripts the second accepted connection.
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  auto client = MakeHttpClient();
  MemoryBodyFile file;
  GuardedGet(*client, server.Url("/1"), file);
  GuardedGet(*client, server.Url("/2"), file);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].find("Cookie"), std::string::npos);
  EXPECT_EQ(server.Accepted(), 2);
}

}  // namespace
