#pragma once
// The cookies set by the responses of one fetch, sent back only where they apply (RFC 6265:
// host-only or domain match, path match; Secure ones never, since we speak plain HTTP).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/http_url.h"

class CookieJar {
 public:
  // Takes one Set-Cookie value received in answer to a request for from.
  void Store(const HttpUrl& from, const std::string& set_cookie);
  // The Cookie header value for a request to to; empty when no cookie applies.
  std::string HeaderFor(const HttpUrl& to) const;

 private:
  struct Cookie {
    std::string name, value, domain, path;
    bool host_only = true;
    bool secure = false;
    uint64_t order = 0;
  };
  std::vector<Cookie> cookies_;
  uint64_t next_order_ = 0;
};
