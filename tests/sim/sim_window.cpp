/*
 * Keeps what the job tells the window in the record of the innermost running job, with a matching
 * stack of the last count each job showed, and rebuilds the main window's transfer text. A retry
 * wait or a conversion covers that text, and it comes back when the wait or conversion ends. The
 * clock calls Watch on every advance, and HandlePendingMessages sets the time of the last look, so
 * a gap of more than a second between looks lands as a problem on the current job.
 */
#include "tests/sim/sim_window.h"

#include "job/format_size.h"
#include "tests/sim/sim_trace.h"

SimWindow::SimWindow(SimClock& clock) : clock_(clock) {
  // This replaces any handler the clock had, and the lambda holds this, so the window must outlive
  // the clock's advances.
  clock_.on_advance = [this](SimClock::Micros now) { Watch(now); };
}

void SimWindow::Watch(SimClock::Micros now) {
  // The gap must be strictly over one second; with no job running nothing is watched.
  if (jobs_.empty() || now - last_look_ <= SimClock::kSecond) return;
  SimJobRecord& job = *jobs_.back();
  const std::string problem = "the window was not asked for its messages for more than 1 s";
  // A repeat of the same problem right after itself is not added, and resetting the last look
  // means the next report needs another full second.
  if (job.problems.empty() || job.problems.back() != problem) job.problems.push_back(problem);
  last_look_ = now;
}

void SimWindow::BeginJob(SimJobRecord& record) {
  jobs_.push_back(&record);
  counts_.emplace_back();
  // Both times start at the job's start, so a job is not charged for time before it began.
  last_look_ = clock_.Micro();
  last_progress = clock_.Micro();
}

void SimWindow::EndJob() {
  // Pairs with BeginJob, innermost first, and drops the job's last count with it.
  jobs_.pop_back();
  counts_.pop_back();
}

void SimWindow::ShowError(const std::string& text) {
  SimTrace(clock_, "error dialog: " + text);
  if (SimJobRecord* job = Current()) job->dialogs.push_back(text);
}

Answer SimWindow::AskYesNo(const std::string&) {
  if (on_question) on_question();
  if (answer != Answer::Yes)
    if (SimJobRecord* job = Current()) job->declined = true;
  return answer;
}

void SimWindow::Transferred(int64_t bytes, std::optional<int64_t> total) {
  SimJobRecord* job = Current();
  if (!job) return;
  // The main window shows a count only with a whole it can take a share of; without one the text
  // stays as it was, save a retry wait's, which gives back the text it covered.
  if (total && Percentage(bytes, *total)) {
    text_ = FormatSize(bytes, '.') + " of " + FormatSize(*total, '.');
    text_is_retry_ = false;
    // A fresh count drops the saved text, so a later wait's end brings back nothing older.
    before_wait_.reset();
  } else {
    EndRetryText();
  }
  // Without the callback this is 0; a change in it between two counts lets the count go back.
  const int emptied = empties ? empties(job->temp) : 0;
  std::optional<Count>& last = counts_.back();
  const bool by_chunk = total && is_chunk && is_chunk(*total);
  SimTrace(clock_, "shown " + std::to_string(bytes) + (total ? " of " + std::to_string(*total) : "") +
                       (by_chunk ? " (a chunk)" : ""));
  // Example: after 500 of 1000, a call with 200 of 1000, the same emptied count, not a chunk, and
  // a last count that was not a page, records "went back from 500 to 200 of 1000".
  const bool of_page = total && is_page && is_page(*total);
  // The count may start again only when the download did (the file was emptied meanwhile), at
  // each chunk of a chunked body, or after a page that a fresh try counted before the file.
  if (last && bytes < last->bytes && emptied == last->empties && !by_chunk && !last->of_page)
    job->problems.push_back("the count shown went back from " + std::to_string(last->bytes) + " to " +
                            std::to_string(bytes) + (total ? " of " + std::to_string(*total) : ""));
  // Only a changed byte count moves the progress time; a repeated count does not.
  if (!last || bytes != last->bytes) last_progress = clock_.Micro();
  // The count is replaced even when it was reported, so the next call is compared with this one.
  last = Count{bytes, emptied, of_page};
  job->last_shown = bytes;
  job->last_shown_by_chunk = by_chunk;
  ++job->shown_calls;
}

void SimWindow::EndRetryText() {
  if (!before_wait_) return;
  text_ = before_wait_->text;
  text_is_retry_ = before_wait_->is_retry;
  before_wait_.reset();
}

void SimWindow::FetchCompleted() {
  EndRetryText();
  if (SimJobRecord* job = Current()) {
    job->completed = true;
    job->size_at_end = size_of ? size_of(job->temp) : std::nullopt;
  }
}

void SimWindow::FetchFailed() {
  EndRetryText();
  if (SimJobRecord* job = Current()) job->failed = true;
}

void SimWindow::WaitingToRetry(const RetryWait& wait) {
  // Only the first wait in a row saves the text, so a run of waits restores what was shown before
  // the first of them.
  if (!before_wait_) before_wait_ = Text{text_, text_is_retry_};
  text_ = RetryWaitText(wait, '.');
  SimTrace(clock_, "retry wait:" + text_);
  text_is_retry_ = true;
  SimJobRecord* job = Current();
  if (job && closing) job->problems.push_back("a retry wait began after the window was asked to close");
}

void SimWindow::ConversionAdvanced(const ConversionProgress& progress) {
  if (!before_conversion_) before_conversion_ = Text{text_, text_is_retry_};
  text_ = ConversionText(progress);
  text_is_retry_ = false;
  SimTrace(clock_, "conversion:" + text_);
}

void SimWindow::ConversionEnded() {
  // StopEnabled reads this, so it is cleared even when there is no saved text.
  converting_ = false;
  if (!before_conversion_) return;
  text_ = before_conversion_->text;
  text_is_retry_ = before_conversion_->is_retry;
  before_conversion_.reset();
}

void SimWindow::HandlePendingMessages() {
  // Set before the user's moves run, so clock advances inside them count from this look.
  last_look_ = clock_.Micro();
  if (on_messages) on_messages();
}
