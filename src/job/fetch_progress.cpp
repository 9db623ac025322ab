#include "job/fetch_progress.h"

#include <exception>

void FetchProgress::WorkBegin(int64_t expected) { state_.expected_size = expected; }

void FetchProgress::Work(int64_t count) {
  const auto now = clock_();
  const Shown value{count, state_.expected_size};
  // The end of a body and the last event before a stop are always shown.
  const bool due = !last_shown_ || now - *last_shown_ >= kDisplayEvery || count == value.expected ||
                   stop_.Stopped();
  if (due)
    Show(value, now);
  else
    held_ = value;
  // A failure of Disconnect is the fetch's to report.
  if (stop_.Stopped()) client_.Disconnect();
  HandleMessages(now, false);
}

void FetchProgress::Idle() {
  auto now = clock_();
  if (held_ && now - *last_shown_ >= kDisplayEvery) Show(*held_, now);
  HandleMessages(now, true);
  if (stop_.Stopped()) {
    Flush();
    client_.Disconnect();
  }
}

void FetchProgress::Flush() {
  if (held_) Show(*held_, clock_());
}

void FetchProgress::HandleMessages(std::chrono::steady_clock::time_point now, bool always) {
  // A click on Stop is seen at the latest kMessagesEvery later, or at the next idle event.
  if (!always && last_messages_ && now - *last_messages_ < kMessagesEvery) return;
  last_messages_ = now;
  window_.HandlePendingMessages();
}

void FetchProgress::Show(const Shown& value, std::chrono::steady_clock::time_point now) {
  held_.reset();
  last_shown_ = now;
  // A count below what this try has written is a chunk's, not the file's: the time left then
  // has no length to go by.
  std::optional<int64_t> left;
  if (value.expected > 0 && value.count >= try_gained_) left = std::max<int64_t>(value.expected - value.count, 0);
  // The display is best effort: whatever fails here is dropped, and the job goes on.
  try {
    window_.Gained(gained_, left);
    window_.Transferred(value.count, value.expected != 0 ? std::optional<int64_t>(value.expected) : std::nullopt);
  } catch (const std::exception&) {
  }
}
