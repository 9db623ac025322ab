/*
 * Parses Content-Range values and checks entity tags for a fetch that continues a file. A value
 * must begin with "bytes " in any case; the part after the slash is the whole length or "*", and
 * the part before it is a span or "*".
 */
#include "platform/http/http_ranges.h"

#include "platform/ascii.h"
#include "platform/http/http_response.h"

namespace {

bool StartsWithBytesUnit(const std::string& value) { return AsciiStartsWithNoCase(value, "bytes "); }

}  // namespace

std::optional<ContentRange> ParseContentRange(const std::string& value) {
  if (!StartsWithBytesUnit(value)) return std::nullopt;
  const std::string rest = value.substr(6);
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string span = rest.substr(0, slash);
  const std::string length = rest.substr(slash + 1);
  ContentRange range;
  if (length != "*") {
    range.complete = ParseLength(length);
    if (range.complete < 0) return std::nullopt;
  }
  if (span == "*") {
    if (range.complete < 0) return std::nullopt;  // "*/*" says nothing
    range.unsatisfied = true;
    return range;
  }
  const size_t dash = span.find('-');
  if (dash == std::string::npos) return std::nullopt;
  range.first = ParseLength(span.substr(0, dash));
  range.last = ParseLength(span.substr(dash + 1));
  if (range.first < 0 || range.last < range.first) return std::nullopt;
  return range;
}

bool IsStrongEntityTag(const std::string& tag) {
  // A weak tag such as W/"x" fails at once, because its first character is not a quote.
  if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') return false;
  for (size_t i = 1; i + 1 < tag.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(tag[i]);
    if (c <= 0x20 || c == '"' || c == 0x7f) return false;
  }
  return true;
}
