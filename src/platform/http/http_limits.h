#pragma once
// The client's time limits; tests make the long ones short.
#include <memory>

#include "platform/http/http_client.h"

struct HttpLimits {
  int connect_timeout_ms = 30000;  // then "Socket Error # 10060"
  int redirect_pause_ms = 4000;    // a longer pause ends a redirect body quietly
  int error_pause_ms = 2000;       // a longer pause in an error body gives "Read Timeout"
};

std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits);
