#pragma once
// The bytes of one GET request, in the fixed header order the fetch relies on.
#include <string>

#include "platform/http/http_url.h"

// through_proxy: the request line carries the absolute address with its port written out.
// cookie: the Cookie header's value, left out when empty.
std::string BuildGetRequest(const HttpUrl& url, bool through_proxy, const std::string& cookie);
