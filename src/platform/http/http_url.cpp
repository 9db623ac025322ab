/*
 * Checks and splits plain-HTTP addresses into host, port and request target, and resolves a
 * redirect's Location against the current address. Both entry points drop any fragment and refuse
 * control characters and spaces first. ParseAuthority then strips user information, checks the
 * host, defaults the port to 80 and normalizes the target. Relative references reuse the base's
 * host and port and merge their path through the same dot-segment removal.
 */
#include "platform/http/http_url.h"

#include "platform/ascii.h"
#include "platform/error.h"

namespace {

// One message covers every failure of a redirect Location; it is passed on as ParseHttpUrl's
// invalid text.
const char kInvalidLocation[] = "Invalid redirect location";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme of an absolute reference ("" when the reference has none).
std::string SchemeOf(const std::string& ref) {
  if (ref.empty() || !IsAlpha(ref[0])) return {};
  for (size_t i = 1; i < ref.size(); ++i) {
    char c = ref[i];
    if (c == ':') return ref.substr(0, i);
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

// Flags bytes 0x00 to 0x20 and DEL. Read as unsigned char, bytes above 0x7f pass.
bool HasControlOrSpace(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return true;
  return false;
}

// RFC 3986 §5.2.4.
std::string RemoveDotSegments(std::string in) {
  // Moves segments from in to out one at a time, so "/a/b/../c/./d" becomes "/a/c/d". A ".." above
  // the root is simply dropped, so "/../x" gives "/x".
  std::string out;
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) in.erase(0, 3);
    else if (in.rfind("./", 0) == 0) in.erase(0, 2);
    else if (in.rfind("/./", 0) == 0) in.erase(0, 2);
    else if (in == "/.") in = "/";
    else if (in.rfind("/../", 0) == 0 || in == "/..") {
      in = in.size() == 3 ? "/" : in.substr(3);
      // Drops out's last segment together with its slash; with no slash, out is emptied.
      size_t last = out.rfind('/');
      out.erase(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") in.clear();
    else {
      // Copies a leading slash and the segment after it, up to the next slash.
      size_t next = in.find('/', 1);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

// Splits "path?query" into its path with dots removed and the rest.
std::string NormalTarget(const std::string& target) {
  // Dots are removed only before '?', so a query keeps them. An empty or relative path gets a
  // leading '/'.
  size_t q = target.find('?');
  std::string path = RemoveDotSegments(target.substr(0, q));
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  return q == std::string::npos ? path : path + target.substr(q);
}

// Parses "//authority/rest" or "authority/rest" (after the scheme) into url.
void ParseAuthority(const std::string& rest, HttpUrl* url, const char* invalid) {
  size_t end = rest.find_first_of("/?");
  std::string authority = rest.substr(0, end);
  size_t at = authority.rfind('@');
  // rfind makes the last '@' the split, so "a@b@host" leaves just "host".
  if (at != std::string::npos) authority.erase(0, at + 1);  // user information is not ours to send
  std::string port;
  // A bracketed literal keeps its brackets in host, and only ":port" may follow the ']'.
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) throw Error(invalid);
    url->host = authority.substr(0, close + 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') throw Error(invalid);
      port = after.substr(1);
    }
  } else {
    // Without brackets the first ':' splits off the port, so an unbracketed IPv6 address fails the
    // port check.
    size_t colon = authority.find(':');
    url->host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (url->host.empty() || url->host == "[]") throw Error(invalid);
  // Host characters are limited to letters, digits, '%', the listed punctuation, brackets and ':'.
  for (char c : url->host)
    if (!IsAlpha(c) && !IsDigit(c) && std::string("-._~%!$&'()*+,;=[]:").find(c) == std::string::npos)
      throw Error(invalid);
  // Port defaults to 80; an empty port after ':' also leaves 80.
  url->port = 80;
  if (!port.empty()) {
    // Five digits keep the sum well inside int; the range check then refuses 0 and anything above
    // 65535.
    if (port.size() > 5) throw Error(invalid);
    int p = 0;
    for (char c : port) {
      if (!IsDigit(c)) throw Error(invalid);
      p = p * 10 + (c - '0');
    }
    if (p < 1 || p > 65535) throw Error(invalid);
    url->port = p;
  }
  // No path gives "/", and a bare "?q" gives "/?q".
  url->target = NormalTarget(end == std::string::npos ? "/" : rest.substr(end));
}

std::string WithoutFragment(const std::string& s) { return s.substr(0, s.find('#')); }

}  // namespace

std::string HttpUrl::ConnectHost() const {
  // Brackets are removed only when both are present.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

HttpUrl ParseHttpUrl(const std::string& raw, const char* invalid) {
  std::string url = WithoutFragment(raw);
  if (HasControlOrSpace(url)) throw Error(invalid);
  std::string scheme = AsciiLower(SchemeOf(url));
  if (scheme == "https") throw Error("IOHandler value is not valid");
  if (scheme.empty()) throw Error(invalid);
  if (scheme != "http") throw Error("Unsupported protocol: " + scheme);
  // scheme is exactly "http" here, so skipping five characters drops "http:" in any letter case.
  std::string rest = url.substr(5);
  // "//" must follow the scheme, so "http:host" is refused.
  if (rest.rfind("//", 0) != 0) throw Error(invalid);
  HttpUrl result;
  ParseAuthority(rest.substr(2), &result, invalid);
  return result;
}

HttpUrl ResolveLocation(const HttpUrl& base, const std::string& raw) {
  std::string ref = WithoutFragment(raw);
  if (HasControlOrSpace(ref)) throw Error(kInvalidLocation);
  // A Location with any scheme is parsed as absolute, so only http targets can result.
  if (!SchemeOf(ref).empty()) return ParseHttpUrl(ref, kInvalidLocation);
  // Starting from base carries host and port over, unless a scheme-relative reference replaces
  // them.
  HttpUrl next = base;
  if (ref.rfind("//", 0) == 0) {
    ParseAuthority(ref.substr(2), &next, kInvalidLocation);
  } else if (!ref.empty() && ref[0] == '/') {
    next.target = NormalTarget(ref);
  } else if (!ref.empty() && ref[0] == '?') {
    // A bare query keeps base's path and replaces only its query.
    next.target = base.target.substr(0, base.target.find('?')) + ref;
  } else if (!ref.empty()) {
    std::string path = base.target.substr(0, base.target.find('?'));
    // Merges with base's directory: base "/a/b?q" and "c/../d" give "/a/c/../d", which normalizes
    // to "/a/d".
    next.target = NormalTarget(path.substr(0, path.rfind('/') + 1) + ref);
  }
  // An empty Location, or one that is only a fragment, leads back to base unchanged.
  return next;
}

std::string HostHeader(const HttpUrl& url) {
  return url.port == 80 ? url.host : url.host + ":" + std::to_string(url.port);
}
