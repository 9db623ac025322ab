#pragma once
// What a continued fetch reads from an answer: its Content-Range, and whether an ETag may be sent
// back in If-Range.
#include <cstdint>
#include <optional>
#include <string>

struct ContentRange {
  bool unsatisfied = false;  // "bytes */L": only the whole length
  int64_t first = -1;        // "bytes S-E/L": S and E, with S <= E
  int64_t last = -1;
  int64_t complete = -1;     // L; -1 for "*"
};

// Parses a Content-Range value. Every number is read as Content-Length is (digits only, no
// overflow); nullopt when the value is not one of the two forms.
std::optional<ContentRange> ParseContentRange(const std::string& value);

// A strong entity tag: a quoted string of visible characters, without the "W/" of a weak one.
bool IsStrongEntityTag(const std::string& tag);
