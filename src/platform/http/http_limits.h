#pragma once
// The client's time limits (tests make the long ones short), and the name lookup tests replace.
#include <memory>

#include "platform/http/http_client.h"
#include "platform/http/socket.h"

struct HttpLimits {
  int connect_timeout_ms = 30000;  // then "Socket Error # 10060"
  int redirect_pause_ms = 4000;    // a longer pause ends a redirect body quietly
  int error_pause_ms = 2000;       // a longer pause in an error body gives "Read Timeout"
  int body_stall_ms = 60000;       // a longer pause in a success body fails it as stalled, to be tried again
};

// resolve: the name lookup (SystemLookup when empty); tests give their own.
std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits, Resolver resolve = {});
