#pragma once
// The job's window in the simulation: what it is told is kept per job (the innermost running
// one), the transfer text is kept by the main window's rules, and the user acts from inside
// HandlePendingMessages, where the real window's handlers run. It also watches that the window
// is asked for its messages at least every second of simulated time while a job runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "job/job_window.h"
#include "tests/sim/sim_clock.h"

// What one job showed, and what the user did meanwhile.
struct SimJobRecord {
  std::string target, temp;
  std::vector<std::string> problems;  // what the window saw go wrong
  std::optional<int64_t> last_shown;  // the last count shown
  bool last_shown_by_chunk = false;   // it counted a chunk of a chunked body, not the file
  int64_t shown_calls = 0;
  bool completed = false;              // FetchCompleted
  bool failed = false;                 // FetchFailed
  std::optional<int64_t> size_at_end;  // the download's size when the fetch ended
  bool stopped = false;                // the user pressed Stop (or gave up waiting)
  bool session_ended = false;
  bool declined = false;  // No (or closed) to the overwrite question
  std::vector<std::string> dialogs;
  bool earlier_was_aside = false;     // the earlier file was set aside when the job began
};

class SimWindow final : public JobWindow {
 public:
  explicit SimWindow(SimClock& clock);

  std::string link = "http://youtube.com/watch?v=abcdefghijk";
  std::string folder = "C:\\Videos";
  int format = 2;
  bool proxy = false;
  Answer answer = Answer::Yes;
  // Runs when the overwrite question comes, before it is answered.
  std::function<void()> on_question;
  // The user's moves, run on every look at the messages.
  std::function<void()> on_messages;
  // The size of the file being fetched (to tell when a count going back is a fresh start).
  std::function<int(const std::string& temp)> empties;
  std::function<std::optional<int64_t>(const std::string& temp)> size_of;
  // Whether a count of this total counts a chunk of a chunked body (the client counts those
  // chunk by chunk).
  std::function<bool(int64_t total)> is_chunk;
  // Whether a count of this total counts a redirect's or an error's page, not the file.
  std::function<bool(int64_t total)> is_page;

  // The job told of from now on, until EndJob; jobs nest.
  void BeginJob(SimJobRecord& record);
  void EndJob();
  SimJobRecord* Current() { return jobs_.empty() ? nullptr : jobs_.back(); }
  int Depth() const { return static_cast<int>(jobs_.size()); }
  bool StopEnabled() const { return busy_ || converting_; }
  bool StartEnabled() const { return !busy_; }
  bool IsBusy() const { return busy_; }
  bool closing = false;
  // Simulated time of the latest change of the count shown (or of the job's start).
  SimClock::Micros last_progress = 0;
  // The transfer text as the main window shows it, and whether it tells of a retry.
  const std::string& TransferText() const { return text_; }
  bool TextIsRetry() const { return text_is_retry_; }

  std::string LinkText() override { return link; }
  std::string SaveFolder() override { return folder; }
  int FormatIndex() override { return format; }
  bool ProxyTicked() override { return proxy; }
  std::string ProxyServer() override { return "proxy.test"; }
  std::string ProxyPort() override { return "8080"; }
  void ShowError(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  void TransferStarting() override {}
  void Busy() override { busy_ = true; }
  void Transferred(int64_t bytes, std::optional<int64_t> total) override;
  void ControlsIdle() override { busy_ = false; }
  void FetchCompleted() override;
  void FetchFailed() override;
  void WaitingToRetry(const RetryWait& wait) override;
  bool CloseRequested() override { return closing; }
  void Converting() override { converting_ = true; }
  void ConversionAdvanced(const ConversionProgress& progress) override;
  void ConversionEnded() override;
  void HandlePendingMessages() override;

 private:
  void Watch(SimClock::Micros now);
  void EndRetryText();

  SimClock& clock_;
  std::vector<SimJobRecord*> jobs_;
  struct Count {
    int64_t bytes;
    int empties;
    bool of_page;  // it counted a page, not the file
  };
  std::vector<std::optional<Count>> counts_;  // per running job, its last count shown
  bool busy_ = false;
  bool converting_ = false;
  struct Text {
    std::string text;
    bool is_retry = false;
  };
  std::string text_;
  bool text_is_retry_ = false;
  std::optional<Text> before_wait_;        // the text a retry wait's text covers
  std::optional<Text> before_conversion_;  // the text the conversion's text covers
  SimClock::Micros last_look_ = 0;
};
