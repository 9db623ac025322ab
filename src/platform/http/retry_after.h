#pragma once
// The wait a Retry-After header asks for: delay seconds, or an HTTP date (RFC 9110 §10.2.3).
#include <cstdint>
#include <optional>
#include <string>

// Seconds to wait from now_unix (seconds since 1970, UTC); a date already past gives 0, a delay
// too big to hold the largest int64_t. nullopt when the value is neither form.
std::optional<int64_t> RetryAfterSeconds(const std::string& value, int64_t now_unix);

// An HTTP date (IMF-fixdate, or the obsolete RFC 850 and asctime forms) as seconds since 1970.
std::optional<int64_t> ParseHttpDate(const std::string& text);
