/*
 * Keeps the Set-Cookie values of a fetch as parsed cookies and builds the Cookie header for later
 * requests. Store splits a value at semicolons into a name=value pair and attributes, checks any
 * Domain against the answering host, picks a path, and replaces a stored cookie with the same
 * name, domain and path. HeaderFor filters the stored list by host, path and Secure, then orders
 * what is left. The order counter shared by both lets a replaced cookie keep its age, so the sort
 * stays the same across updates.
 */
#include "platform/http/http_cookies.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/ascii.h"

namespace {

// Bounds on what a server can make the jar hold during one fetch.
constexpr size_t kMaxCookieBytes = 4096;
// Once the jar holds this many, a new cookie is dropped, but one that replaces a stored cookie
// still gets in, because the old one is erased before the count is checked.
constexpr size_t kMaxCookies = 50;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool IsIpLiteral(const std::string& host) {
  if (!host.empty() && host[0] == '[') return true;
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

std::string PathOf(const HttpUrl& url) { return url.target.substr(0, url.target.find('?')); }

// RFC 6265 §5.1.4.
std::string DefaultPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return "/";
  size_t last = path.rfind('/');
  // For example "/a/b/c" gives "/a/b", while "/a", an empty path or one without a leading slash
  // gives "/".
  return last == 0 ? "/" : path.substr(0, last);
}

bool PathMatches(const std::string& request, const std::string& cookie) {
  if (request == cookie) return true;
  if (request.rfind(cookie, 0) != 0) return false;
  // A cookie path "/a" matches "/a" and "/a/b" but not "/ab"; one ending in a slash, such as
  // "/a/", matches anything below it.
  return cookie.back() == '/' || request[cookie.size()] == '/';
}

bool DomainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  return !IsIpLiteral(host) && host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

// A dot with a label on both sides, as "a.b" has and "com" or "com." have not.
bool HasInnerDot(const std::string& domain) {
  size_t dot = domain.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size();
}

// An Expires date (RFC 6265 §5.1.1) as seconds since 1970, or -1 when it cannot be read.
int64_t ParseCookieDate(const std::string& text) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  int day = -1, month = -1, year = -1, hh = -1, mm = -1, ss = -1;
  std::string token;
  auto take = [&] {
    if (token.empty()) return;
    int a, b, c;
    char extra;
    // Each token fills the first empty field it fits, in this order, so "Wed, 21 Oct 2015 07:28:00
    // GMT" gives time 07:28:00, day 21, month 10 and year 2015, while "Wed" and "GMT" match no
    // month and are dropped.
    if (hh < 0 && std::sscanf(token.c_str(), "%2d:%2d:%2d%c", &a, &b, &c, &extra) >= 3) {
      hh = a, mm = b, ss = c;
    } else if (month < 0 && token.size() >= 3 && std::isalpha(static_cast<unsigned char>(token[0]))) {
      std::string m = AsciiLower(token.substr(0, 3));
      for (int i = 0; i < 12; ++i)
        if (m == kMonths[i]) month = i + 1;
    } else if (std::isdigit(static_cast<unsigned char>(token[0]))) {
      size_t digits = token.find_first_not_of("0123456789");
      if (digits == std::string::npos) digits = token.size();
      int v = std::atoi(token.substr(0, digits).c_str());
      // A number of one or two digits is taken as the day until a day is found, and after that one
      // of two to four digits is the year, so "21 Oct 15" gives year 15.
      if (day < 0 && digits <= 2) day = v;
      else if (year < 0 && digits >= 2 && digits <= 4) year = v;
    }
    token.clear();
  };
  for (char c : text) {
    // Digits, letters and the colon are not delimiters, so a time of day stays a single token.
    bool delimiter = c == '\t' || (c >= 0x20 && c <= 0x2f) || (c >= 0x3b && c <= 0x40) ||
                     (c >= 0x5b && c <= 0x60) || (c >= 0x7b && c <= 0x7e);
    if (delimiter) take();
    else token += c;
  }
  take();
  // Two-digit years become 1970 to 1999 or 2000 to 2069.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  if (day < 1 || day > 31 || month < 0 || year < 1601 || hh < 0 || hh > 23 || mm > 59 || ss > 59) return -1;
  // Days from the civil date (H. Hinnant's algorithm).
  int y = year - (month <= 2);
  int era = y / 400;
  int yoe = y - era * 400;
  int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  // Days are counted from 1 March of year 0 and then shifted so that 1 January 1970 is day 0:
  // there y is 1969, yoe is 369, doy is 306, and the sum comes to exactly 719468.
  int64_t days = int64_t(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return days * 86400 + hh * 3600 + mm * 60 + ss;
}

bool HasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

void CookieJar::Store(const HttpUrl& from, const std::string& set_cookie) {
  if (set_cookie.size() > kMaxCookieBytes || HasControl(set_cookie)) return;
  size_t semi = set_cookie.find(';');
  std::string pair = set_cookie.substr(0, semi);
  size_t eq = pair.find('=');
  if (eq == std::string::npos) return;
  Cookie c;
  c.name = Trim(pair.substr(0, eq));
  c.value = Trim(pair.substr(eq + 1));
  if (c.name.empty()) return;

  const std::string host = AsciiLower(from.host);
  std::string domain, path;
  bool expired = false;
  bool max_age_seen = false;
  while (semi != std::string::npos) {
    size_t next = set_cookie.find(';', semi + 1);
    std::string attr = set_cookie.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
    semi = next;
    size_t aeq = attr.find('=');
    std::string key = AsciiLower(Trim(attr.substr(0, aeq)));
    std::string val = aeq == std::string::npos ? std::string() : Trim(attr.substr(aeq + 1));
    if (key == "domain" && !val.empty()) {
      // A leading dot is dropped, so ".Example.com" is stored as "example.com".
      domain = AsciiLower(val[0] == '.' ? val.substr(1) : val);
    } else if (key == "path") {
      path = val;
    } else if (key == "secure") {
      c.secure = true;
    } else if (key == "max-age" && !val.empty()) {
      bool digits = val.find_first_not_of("0123456789", val[0] == '-' ? 1 : 0) == std::string::npos;
      if (digits) {
        // A negative Max-Age, or one made only of zeros, removes the cookie; a positive one just
        // keeps it, since a cookie holds no expiry time. Because this assigns expired, it also
        // overrides an Expires that came earlier.
        expired = val[0] == '-' || val.find_first_not_of('0') == std::string::npos;
        max_age_seen = true;
      }
    } else if (key == "expires" && !max_age_seen) {
      // Max-Age, when given, wins over Expires; a date in the past removes the cookie.
      int64_t when = ParseCookieDate(val);
      if (when >= 0) expired = when <= static_cast<int64_t>(std::time(nullptr));
    }
  }
  if (!domain.empty() && !HasInnerDot(domain)) {
    // Such a domain ("com") stands for a public suffix (RFC 6265 §5.3 step 5): only the host
    // of that very name may set it, and then the cookie is its own.
    if (domain != host) return;
    domain.clear();
  }
  if (domain.empty()) {
    c.domain = host;
  } else {
    if (!DomainMatches(host, domain)) return;  // a cookie for another host is refused
    c.domain = domain;
    c.host_only = false;
  }
  // A Path that is missing or does not start with a slash falls back to the directory of the
  // request's path, with any query cut off first.
  c.path = (path.empty() || path[0] != '/') ? DefaultPath(PathOf(from)) : path;

  auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& o) {
    return o.name == c.name && o.domain == c.domain && o.path == c.path;
  });
  if (same != cookies_.end()) {
    c.order = same->order;  // a replaced cookie keeps its place
    cookies_.erase(same);
  } else {
    c.order = next_order_++;
  }
  // An expired cookie is not added back, so one that replaces a stored cookie deletes it.
  if (expired || cookies_.size() >= kMaxCookies) return;
  cookies_.push_back(c);
}

std::string CookieJar::HeaderFor(const HttpUrl& to) const {
  const std::string host = AsciiLower(to.host);
  const std::string path = PathOf(to);
  std::vector<const Cookie*> matching;
  for (const Cookie& c : cookies_) {
    if (c.secure) continue;
    if (c.host_only ? host != c.domain : !DomainMatches(host, c.domain)) continue;
    if (!PathMatches(path, c.path)) continue;
    matching.push_back(&c);
  }
  // Longer paths first, then the older cookie (RFC 6265 §5.4).
  std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    return a->order < b->order;
  });
  std::string header;
  for (const Cookie* c : matching) {
    if (!header.empty()) header += "; ";
    // Pairs are joined with "; ", as in "b=2; a=1" when b has the longer path.
    header += c->name + "=" + c->value;
  }
  return header;
}
