#pragma once
// The fetch's events: the transfer display, the job's stop, and the window's messages.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "job/job_stop.h"
#include "job/job_window.h"
#include "platform/http/body_file.h"
#include "platform/http/http_client.h"

// Shared by every job of one window, nested ones included.
struct ProgressState {
  int64_t expected_size = 0;  // the length announced when the latest body began
};

using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

class FetchProgress final : public HttpEvents {
 public:
  // The display is drawn at most once per kDisplayEvery: a block arrives far more often than
  // the eye can follow, and each repaint costs the transfer its speed.
  // Twelve times a second is smooth to the eye.
  static constexpr std::chrono::milliseconds kDisplayEvery{80};
  // The window's queue is asked at most this often: under Wine each ask is a call into the
  // server, which on every 32 KiB block would cost the transfer its speed; a click is still
  // answered well within 50 ms.
  static constexpr std::chrono::milliseconds kMessagesEvery{16};

  FetchProgress(JobWindow& window, ProgressState& state, JobStop& stop, HttpClient& client,
                ProgressClock clock = std::chrono::steady_clock::now)
      : window_(window), state_(state), stop_(stop), client_(client), clock_(std::move(clock)) {}

  // A body begins: its announced length (0: none) is kept; nothing shows.
  void WorkBegin(int64_t expected) override;
  // count bytes of the body so far: shown (see kDisplayEvery), a stop of the job acted on (the
  // connection closed), the window's messages handled.
  void Work(int64_t count) override;
  // Keeps the window answering while the client waits, so Stop works before the first byte.
  void Idle() override;
  // Shows a value that was held back; the job calls it once the fetch has returned.
  void Flush();
  // A try has failed and another follows: a value held back was that try's, and the retry wait's
  // count (what the file holds) or the next try's takes its place, so it is dropped, never shown
  // after those.
  void EndTry() {
    held_.reset();
    try_gained_ = 0;
  }
  // The file the fetch writes into, as the fetch is to be handed it: what it gains is counted.
  BodyFile& Counting(BodyFile& file) {
    counted_.emplace(file, *this);
    return *counted_;
  }

 private:
  struct Shown {
    int64_t count;
    int64_t expected;
  };
  // The job's file, counting what each write adds.
  class GainCountingFile final : public ForwardingBodyFile {
   public:
    GainCountingFile(BodyFile& file, FetchProgress& progress) : ForwardingBodyFile(file), progress_(progress) {}
    void Write(const char* data, size_t size) override {
      file_.Write(data, size);
      progress_.gained_ += static_cast<int64_t>(size);
      progress_.try_gained_ += static_cast<int64_t>(size);
    }

   private:
    FetchProgress& progress_;
  };
  void Show(const Shown& value, std::chrono::steady_clock::time_point now);
  void HandleMessages(std::chrono::steady_clock::time_point now, bool always);

  JobWindow& window_;
  ProgressState& state_;
  JobStop& stop_;
  HttpClient& client_;
  ProgressClock clock_;
  std::optional<Shown> held_;  // the latest value not yet on the screen
  std::optional<GainCountingFile> counted_;
  int64_t gained_ = 0;      // written into the file by every try
  int64_t try_gained_ = 0;  // by this try
  std::optional<std::chrono::steady_clock::time_point> last_shown_;
  std::optional<std::chrono::steady_clock::time_point> last_messages_;
};
