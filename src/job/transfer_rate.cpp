#include "job/transfer_rate.h"

#include <algorithm>
#include <cmath>

#include "job/format_size.h"

namespace {

// A measure shorter than this would make the first block look like a flood.
constexpr std::chrono::seconds kShortestMeasure{1};
// Beyond this the figure says nothing: a near stall.
constexpr int64_t kLongestTimeLeft = 100 * 3600;

}  // namespace

void TransferRate::Add(int64_t count, Clock::time_point now) {
  if (!samples_.empty() && count < samples_.back().count) samples_.clear();
  samples_.push_back({now, count});
  // One sample at or before the window's start is kept as the measure's base.
  while (samples_.size() > 2 && samples_[1].at <= now - kWindow) samples_.pop_front();
}

std::optional<double> TransferRate::BytesPerSecond(Clock::time_point now) const {
  // The first arrival only sets the base: what came with it may have taken any time.
  if (samples_.size() < 2) return std::nullopt;
  const Clock::time_point start = now - kWindow;
  if (samples_.back().at <= start) return 0.0;  // nothing for the whole window
  // The count at the window's start: the last sample at or before it (as if it stood there), or
  // the first one after.
  Sample base = samples_.front();
  for (const Sample& sample : samples_) {
    if (sample.at > start) break;
    base = sample;
  }
  const Clock::time_point from = std::max(base.at, start);
  const double seconds =
      std::chrono::duration<double>(std::max<Clock::duration>(now - from, kShortestMeasure)).count();
  return static_cast<double>(samples_.back().count - base.count) / seconds;
}

std::string TransferRate::Text(std::optional<int64_t> total, Clock::time_point now, char decimal_separator) const {
  std::optional<int64_t> left;
  if (total && !samples_.empty()) left = std::max<int64_t>(*total - samples_.back().count, 0);
  return TextWithLeft(left, now, decimal_separator);
}

std::optional<int64_t> TransferRate::SecondsLeft(std::optional<int64_t> left, Clock::time_point now) const {
  const std::optional<double> speed = BytesPerSecond(now);
  if (!speed || !left || *speed < 1.0) return std::nullopt;
  const double seconds = std::ceil(static_cast<double>(std::max<int64_t>(*left, 0)) / *speed);
  if (seconds > kLongestTimeLeft) return std::nullopt;
  return static_cast<int64_t>(seconds);
}

std::string TransferRate::TextWithLeft(std::optional<int64_t> left, Clock::time_point now,
                                       char decimal_separator) const {
  const std::optional<double> speed = BytesPerSecond(now);
  if (!speed) return "";
  std::string text = FormatSize(static_cast<int64_t>(std::llround(*speed)), decimal_separator) + "/s";
  const std::optional<int64_t> seconds = SecondsLeft(left, now);
  return seconds ? text + ", " + TimeLeftText(*seconds) : text;
}

std::string TimeLeftText(int64_t seconds) {
  if (seconds < 60) return "about " + std::to_string(seconds) + " s left";
  if (seconds < 3600)
    return "about " + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s left";
  return "about " + std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min left";
}
