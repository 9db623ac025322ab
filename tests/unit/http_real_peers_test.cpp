// Against Debian's nginx and tinyproxy, started on loopback by the test script (scripts/peers.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/unit/http_fetch.h"

namespace {

class RealPeers : public testing::Test {
 protected:
  // Every environment variable must be set and non-empty, else the test stops here with how to
  // start the peers.
  void SetUp() override {
    const char* nginx = std::getenv("QB_NGINX_PORT");
    const char* proxy = std::getenv("QB_PROXY_PORT");
    const char* root = std::getenv("QB_PEER_ROOT");
    ASSERT_TRUE(nginx && proxy && root && *nginx && *proxy && *root)
        << "the real peers are not running (scripts/peers.sh starts them; the test script does)";
    base_ = std::string("http://127.0.0.1:") + nginx;
    proxy_port_ = std::atoi(proxy);
    root_ = root;
#ifdef _WIN32
    // Under Wine the Unix document root is reached through drive Z:.
    root_ = "Z:" + root_;
#endif
  }

  // Reads the served file straight from the document root, in binary, so the comparison is byte
  // for byte; a file that can't be opened gives an empty string.
  std::string FileText(const std::string& name) {
    std::ifstream in(root_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  FetchOutcome Fetch(const std::string& path, bool through_proxy) {
    return FetchWith(base_ + path, [&](HttpClient& c, RecordingEvents&) {
      // The URL is the same either way; only the proxy setting changes where the request goes.
      if (through_proxy) c.SetProxy("127.0.0.1", proxy_port_);
    });
  }

  std::string base_, root_;
  int proxy_port_ = 0;
};

TEST_F(RealPeers, FileWithContentLength) {
  const std::string expected = FileText("small.bin");
  ASSERT_EQ(expected.size(), 300000u);
  for (bool proxy : {false, true}) {
    FetchOutcome o = Fetch("/small.bin", proxy);
    EXPECT_EQ(o.error, "") << proxy;
    // EXPECT_TRUE on == keeps a failure from printing both 300000-byte strings.
    EXPECT_TRUE(o.data == expected) << proxy;
    ASSERT_FALSE(o.log.empty());
    // The first event announces the full size and the last reports all of it worked.
    EXPECT_EQ(o.log.front(), "begin 300000");
    EXPECT_EQ(o.log.back(), "work 300000");
  }
}

TEST_F(RealPeers, ChunkedResponse) {
  const std::string expected = FileText("chunked/text.html");
  ASSERT_FALSE(expected.empty());
  for (bool proxy : {false, true}) {
    FetchOutcome o = Fetch("/chunked/text.html", proxy);
    EXPECT_EQ(o.error, "") << proxy;
    EXPECT_TRUE(o.data == expected) << proxy;
  }
}

TEST_F(RealPeers, RedirectIsFollowed) {
  const std::string expected = FileText("small.bin");
  for (bool proxy : {false, true}) {
    FetchOutcome o = Fetch("/redirect", proxy);
    EXPECT_EQ(o.error, "") << proxy;
    EXPECT_TRUE(o.data == expected) << proxy;
    // The file is emptied once, for the redirect's body, before the real content is written.
    EXPECT_EQ(o.empties, 1);
  }
}

TEST_F(RealPeers, NotFound) {
  for (bool proxy : {false, true}) {
    FetchOutcome o = Fetch("/missing", proxy);
    // A 404 ends the fetch with its status line as the error and leaves no body in the file.
    EXPECT_EQ(o.error, "HTTP/1.1 404 Not Found") << proxy;
    EXPECT_EQ(o.data, "");
  }
}

}  // namespace
