// Where a Location leads from the current address, and which ones are refused.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/http/http_url.h"

namespace {

// One row: an empty host marks a refusal whose message must equal error. Base defaults to a URL
// with port 8080, a /dir/ path and a query; one row overrides it.
struct LocationCase {
  const char* name;
  std::string location;
  std::string host;  // empty: refused with error
  int port;
  std::string target;
  std::string error;
  std::string base = "http://cache.example:8080/dir/page?q=1";
};

class Locations : public testing::TestWithParam<LocationCase> {};

// A refusal must throw Error; a resolved return fails the test.
TEST_P(Locations, ResolveAgainstTheCurrentAddress) {
  const LocationCase& c = GetParam();
  const HttpUrl base = ParseHttpUrl(c.base);
  if (c.host.empty()) {
    try {
      ResolveLocation(base, c.location);
      FAIL() << "accepted " << c.location;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    return;
  }
  HttpUrl next = ResolveLocation(base, c.location);
  EXPECT_EQ(next.host, c.host);
  EXPECT_EQ(next.port, c.port);
  EXPECT_EQ(next.target, c.target);
}

// Absolute URLs default to port 80, and the scheme is matched regardless of case. Relative paths
// join the base's directory with dot segments removed, and a query-only location keeps the base
// path. A scheme-relative location takes the new host with port 80, and fragments and user info
// are dropped. https and other schemes are refused with their own messages. Spaces, control bytes,
// a port above 65535, or an empty host give "Invalid redirect location".
INSTANTIATE_TEST_SUITE_P(
    Http, Locations,
    testing::Values(
        LocationCase{"Absolute", "http://other.example/v?id=1", "other.example", 80, "/v?id=1", ""},
        LocationCase{"AbsoluteWithPort", "HTTP://other.example:81", "other.example", 81, "/", ""},
        LocationCase{"AbsolutePath", "/top?x", "cache.example", 8080, "/top?x", ""},
        LocationCase{"RelativePath", "next", "cache.example", 8080, "/dir/next", ""},
        // The base's query does not belong to its path, whatever it holds.
        LocationCase{"RelativeBesideAQueryWithSlashes", "c", "cache.example", 8080, "/a/c", "",
                     "http://cache.example:8080/a/b?x=1/2"},
        LocationCase{"RelativeWithDots", "../up/./there", "cache.example", 8080, "/up/there", ""},
        LocationCase{"QueryOnly", "?q=2", "cache.example", 8080, "/dir/page?q=2", ""},
        LocationCase{"SchemeRelative", "//third.example/p", "third.example", 80, "/p", ""},
        LocationCase{"FragmentDropped", "/a#frag", "cache.example", 8080, "/a", ""},
        LocationCase{"UserInfoDropped", "http://user:pw@host.example/", "host.example", 80, "/", ""},
        LocationCase{"Https", "https://secure.example/", "", 0, "", "IOHandler value is not valid"},
        LocationCase{"OtherScheme", "ftp://files.example/v", "", 0, "", "Unsupported protocol: ftp"},
        LocationCase{"SpaceRefused", "/a b", "", 0, "", "Invalid redirect location"},
        LocationCase{"ControlRefused", "/a\x01", "", 0, "", "Invalid redirect location"},
        LocationCase{"BadPort", "http://h.example:99999/", "", 0, "", "Invalid redirect location"},
        LocationCase{"EmptyHost", "http:///path", "", 0, "", "Invalid redirect location"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

}  // namespace
