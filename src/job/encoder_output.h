#pragma once
// Reads what the encoder prints while it runs: the input's length (its "Duration:" line), how far
// it has written (the "time=" of its progress lines) and the last line that says something, for
// the report of a failed run. Fed the bytes as they come; a line ends at CR or LF and may be cut
// across two feeds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A time as the encoder writes it (HH:MM:SS with an optional fraction), in hundredths of a second;
// nothing for "N/A", a negative time or anything else.
std::optional<int64_t> ParseEncoderTime(std::string_view text);

class EncoderOutput {
 public:
  // The longest last line kept for the report, in characters.
  static constexpr size_t kLastLineMax = 200;

  void Feed(std::string_view bytes);
  // Ends a last line that came without its line end (the encoder has ended).
  void Finish();

  // The first input's length; nothing while unknown or when the encoder said "N/A".
  std::optional<int64_t> Duration() const { return duration_; }
  // How far the encoder has written, at most the duration; nothing before a readable progress line.
  std::optional<int64_t> Done() const { return done_; }
  // The last non-empty line that is no progress line, without control characters; "" when none.
  const std::string& LastLine() const { return last_line_; }

 private:
  void EndLine();

  std::string line_;
  bool duration_seen_ = false;
  std::optional<int64_t> duration_;
  std::optional<int64_t> done_;
  std::string last_line_;
};
