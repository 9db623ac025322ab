#pragma once
// The bytes of one GET request, in the fixed header order the fetch relies on.
#include <cstdint>
#include <string>

#include "platform/http/http_url.h"

// The rest of a file asked for: "Range: bytes=<start>-", and "If-Range" with a strong ETag.
struct RangeAsk {
  int64_t start = -1;  // -1: the whole file, no Range line
  int64_t last = -1;   // the last byte asked for; -1: up to the file's end
  std::string if_range;
};

// through_proxy: the request line carries the absolute address with its port written out.
// cookie: the Cookie header's value, left out when empty. The range lines come last, so a plain
// request is the same with or without them.
std::string BuildGetRequest(const HttpUrl& url, bool through_proxy, const std::string& cookie,
                            const RangeAsk& range = {});
