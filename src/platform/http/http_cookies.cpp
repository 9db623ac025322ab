#include "platform/http/http_cookies.h"

#include <algorithm>

namespace {

// Bounds on what a server can make the jar hold during one fetch.
constexpr size_t kMaxCookieBytes = 4096;
constexpr size_t kMaxCookies = 50;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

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
  return last == 0 ? "/" : path.substr(0, last);
}

bool PathMatches(const std::string& request, const std::string& cookie) {
  if (request == cookie) return true;
  if (request.rfind(cookie, 0) != 0) return false;
  return cookie.back() == '/' || request[cookie.size()] == '/';
}

bool DomainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  return !IsIpLiteral(host) && host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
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

  const std::string host = Lower(from.host);
  std::string domain, path;
  bool expired = false;
  while (semi != std::string::npos) {
    size_t next = set_cookie.find(';', semi + 1);
    std::string attr = set_cookie.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
    semi = next;
    size_t aeq = attr.find('=');
    std::string key = Lower(Trim(attr.substr(0, aeq)));
    std::string val = aeq == std::string::npos ? std::string() : Trim(attr.substr(aeq + 1));
    if (key == "domain" && !val.empty()) {
      domain = Lower(val[0] == '.' ? val.substr(1) : val);
    } else if (key == "path") {
      path = val;
    } else if (key == "secure") {
      c.secure = true;
    } else if (key == "max-age" && !val.empty()) {
      bool digits = val.find_first_not_of("0123456789", val[0] == '-' ? 1 : 0) == std::string::npos;
      if (digits) expired = val[0] == '-' || val.find_first_not_of('0') == std::string::npos;
    }
  }
  if (domain.empty()) {
    c.domain = host;
  } else {
    if (!DomainMatches(host, domain)) return;  // a cookie for another host is refused
    c.domain = domain;
    c.host_only = false;
  }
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
  if (expired || cookies_.size() >= kMaxCookies) return;
  cookies_.push_back(c);
}

std::string CookieJar::HeaderFor(const HttpUrl& to) const {
  const std::string host = Lower(to.host);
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
    header += c->name + "=" + c->value;
  }
  return header;
}
