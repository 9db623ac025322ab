#include "job/encoder_output.h"

#include <algorithm>

namespace {

// Enough of any line for what is read from it; the rest of a longer line is dropped as it comes.
constexpr size_t kLineKept = 4096;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Digits from the start of text, taken off it; nothing when there are none or too many.
std::optional<int64_t> TakeNumber(std::string_view& text) {
  size_t length = 0;
  int64_t value = 0;
  while (length < text.size() && IsDigit(text[length])) {
    if (length == 12) return std::nullopt;
    value = value * 10 + (text[length] - '0');
    ++length;
  }
  if (length == 0) return std::nullopt;
  text.remove_prefix(length);
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// The value after "key=" where key begins the line or follows a space; the value may stand after
// spaces ("time= 00:00:01.00") and ends at the next space.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
    if (at != 0 && !IsSpace(line[at - 1])) continue;
    std::string_view rest = line.substr(at + key.size());
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    return rest.substr(0, end);
  }
  return std::nullopt;
}

// What a person can read of a line: control characters and terminal colour sequences gone.
std::string Readable(std::string_view line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
      i += 2;
      while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E)) ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    text += static_cast<char>(c);
  }
  return std::string(Trimmed(text));
}

// The first max characters of UTF-8 text, cut before a character's lead byte, never inside it.
void KeepCharacters(std::string& text, size_t max) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (++characters > max) {
      text.resize(at);
      return;
    }
  }
}

}  // namespace

std::optional<int64_t> ParseEncoderTime(std::string_view text) {
  const std::optional<int64_t> hours = TakeNumber(text);
  if (!hours || !Take(text, ':')) return std::nullopt;
  const std::optional<int64_t> minutes = TakeNumber(text);
  if (!minutes || *minutes > 59 || !Take(text, ':')) return std::nullopt;
  const std::optional<int64_t> seconds = TakeNumber(text);
  if (!seconds || *seconds > 59) return std::nullopt;
  int64_t hundredths = 0;
  if (Take(text, '.')) {
    // The first two digits of the fraction; more are cut off.
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) {
      if (digits < 2) hundredths = hundredths * 10 + (text[digits] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (digits == 1) hundredths *= 10;
    text.remove_prefix(digits);
  }
  if (!text.empty()) return std::nullopt;
  return ((*hours * 60 + *minutes) * 60 + *seconds) * 100 + hundredths;
}

void EncoderOutput::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      EndLine();
    } else if (line_.size() < kLineKept) {
      line_ += c;
    }
  }
}

void EncoderOutput::Finish() { EndLine(); }

void EncoderOutput::EndLine() {
  const std::string_view line = Trimmed(line_);
  if (line.empty()) {
    line_.clear();
    return;
  }
  if (!duration_seen_ && line.starts_with("Duration:")) {
    // Only the first input's counts, "N/A" included: a later input's is not this one's length.
    duration_seen_ = true;
    std::string_view value = Trimmed(line.substr(9));
    value = value.substr(0, value.find_first_of(", "));
    duration_ = ParseEncoderTime(value);
    if (duration_ == 0) duration_.reset();
  }
  if (const std::optional<std::string_view> time = ValueOf(line, "time=")) {
    // A progress line, read or not: never the report's line.
    if (std::optional<int64_t> done = ParseEncoderTime(*time)) {
      if (duration_) done = std::min(*done, *duration_);
      done_ = std::max(done_.value_or(0), *done);
    }
  } else if (std::string text = Readable(line); !text.empty()) {
    KeepCharacters(text, kLastLineMax);
    last_line_ = std::move(text);
  }
  line_.clear();
}
