#include "job/fetch_progress.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "job/format_size.h"

void FetchProgress::FetchWorkBegin(int64_t count) { state_.expected_size = count; }

void FetchProgress::FetchWork(int64_t count) {
  UpdateDisplay(count);
  // A failure of Disconnect is the fetch's to report.
  if (state_.stop_requested) client_.Disconnect();
  window_.HandlePendingMessages();
}

void FetchProgress::Idle() {
  window_.HandlePendingMessages();
  if (state_.stop_requested) client_.Disconnect();
}

void FetchProgress::UpdateDisplay(int64_t count) {
  // The display is best effort: whatever fails here is dropped, and the job goes on.
  try {
    std::optional<int64_t> percent = Percentage(count, state_.expected_size);
    if (!percent) return;
    window_.SetProgressPosition(static_cast<int>(std::clamp<int64_t>(*percent, INT_MIN, INT_MAX)));
    window_.SetPanelText(3, "  " + FormatSize(count, decimal_separator_) + " of " +
                                FormatSize(state_.expected_size, decimal_separator_));
    window_.RepaintStatusBar();
  } catch (const std::exception&) {
  }
}
