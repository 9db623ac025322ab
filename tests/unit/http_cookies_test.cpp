// Which stored cookies apply to which address (RFC 6265 matching).
#include <gtest/gtest.h>

#include "platform/http/http_cookies.h"

namespace {

// One stored cookie and one lookup: set_cookie is stored as if answered by from, then the Cookie
// header for to must equal header, which is empty when nothing applies.
struct CookieCase {
  const char* name;
  std::string from;
  std::string set_cookie;
  std::string to;
  std::string header;
};

class Cookies : public testing::TestWithParam<CookieCase> {};

// Each case starts from an empty jar, so only its one Set-Cookie value can show up in the header.
TEST_P(Cookies, ApplyWhereTheyMatch) {
  const CookieCase& c = GetParam();
  CookieJar jar;
  // The URL the cookie came from supplies its host and its default path unless Domain or Path say
  // otherwise.
  jar.Store(ParseHttpUrl(c.from), c.set_cookie);
  EXPECT_EQ(jar.HeaderFor(ParseHttpUrl(c.to)), c.header);
}

// Test names come from each case's name, so names must stay unique and valid identifiers. Domain
// matching works on whole labels: a.example reaches sub.a.example only through a Domain attribute,
// and evila.example merely ends with the same text. Max-Age wins over Expires, so Max-Age=60 keeps
// a cookie whose Expires is long past.
INSTANTIATE_TEST_SUITE_P(
    Http, Cookies,
    testing::Values(
        CookieCase{"SameHost", "http://a.example/x", "k=v", "http://a.example/y", "k=v"},
        CookieCase{"HostCaseIgnored", "http://A.example/x", "k=v", "http://a.EXAMPLE/y", "k=v"},
        CookieCase{"OtherHost", "http://a.example/x", "k=v", "http://b.example/", ""},
        CookieCase{"HostOnlyNotToSubdomain", "http://a.example/", "k=v", "http://sub.a.example/", ""},
        CookieCase{"DomainToSubdomain", "http://a.example/", "k=v; Domain=.a.example", "http://sub.a.example/",
                   "k=v"},
        CookieCase{"DomainOfAnotherHostRefused", "http://a.example/", "k=v; Domain=b.example",
                   "http://b.example/", ""},
        CookieCase{"DomainNotASuffixMatch", "http://a.example/", "k=v; Domain=a.example",
                   "http://evila.example/", ""},
        // A domain without an inner dot is a public suffix: never shared across its hosts.
        CookieCase{"TopLevelDomainIgnored", "http://www.example.com/", "k=v; Domain=com", "http://www.example.com/",
                   ""},
        CookieCase{"TopLevelDomainWithDotsIgnored", "http://www.example.com/", "k=v; Domain=.com.",
                   "http://other.com/", ""},
        CookieCase{"SingleLabelHostKeepsItsOwn", "http://localhost/", "k=v; Domain=localhost", "http://localhost/",
                   "k=v"},
        CookieCase{"SingleLabelDomainOfAnotherHostIgnored", "http://a.intranet/", "k=v; Domain=intranet",
                   "http://a.intranet/", ""},
        CookieCase{"DefaultPathIsTheDirectory", "http://a.example/dir/page", "k=v", "http://a.example/other", ""},
        CookieCase{"DefaultPathCoversItsDirectory", "http://a.example/dir/page", "k=v",
                   "http://a.example/dir/more", "k=v"},
        CookieCase{"PathNeedsASegmentBoundary", "http://a.example/", "k=v; Path=/dir",
                   "http://a.example/directory", ""},
        CookieCase{"SecureNeverOverPlainHttp", "http://a.example/", "k=v; Secure", "http://a.example/", ""},
        CookieCase{"MaxAgeZeroIsNotKept", "http://a.example/", "k=v; Max-Age=0", "http://a.example/", ""},
        CookieCase{"ExpiresInThePastIsNotKept", "http://a.example/", "k=v; Expires=Thu, 01 Jan 1970 00:00:01 GMT",
                   "http://a.example/", ""},
        CookieCase{"ExpiresInTheFutureIsKept", "http://a.example/", "k=v; Expires=Fri, 31 Dec 2199 23:59:59 GMT",
                   "http://a.example/", "k=v"},
        CookieCase{"MaxAgeWinsOverExpires", "http://a.example/", "k=v; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:01 GMT",
                   "http://a.example/", "k=v"},
        CookieCase{"NoNameValuePairIgnored", "http://a.example/", "novalue", "http://a.example/", ""},
        CookieCase{"PortDoesNotMatter", "http://a.example:81/", "k=v", "http://a.example:82/", "k=v"}),
    [](const testing::TestParamInfo<CookieCase>& info) { return std::string(info.param.name); });

TEST(HttpCookies, ALaterCookieOfTheSameNameReplacesTheEarlier) {
  CookieJar jar;
  HttpUrl url = ParseHttpUrl("http://a.example/");
  jar.Store(url, "k=1");
  jar.Store(url, "j=2");
  // Storing k again replaces the first k; the header still lists k before j, so the replacement
  // keeps the earlier cookie's place rather than moving to the end.
  jar.Store(url, "k=3");
  EXPECT_EQ(jar.HeaderFor(url), "k=3; j=2");
  // A Max-Age=0 cookie of an existing name removes the stored one as well as not being kept
  // itself, so only j is left.
  jar.Store(url, "k=gone; Max-Age=0");
  EXPECT_EQ(jar.HeaderFor(url), "j=2");
}

}  // namespace
