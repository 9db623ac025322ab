#pragma once
// The fetch's events: the transfer display, the stop request, and the window's messages.
#include <cstdint>

#include "job/job_window.h"
#include "platform/http/http_client.h"

// Shared by every job of one window, nested ones included.
struct ProgressState {
  bool stop_requested = false;
  int64_t expected_size = 0;  // the length announced when the latest body began
};

class FetchProgress final : public HttpEvents {
 public:
  FetchProgress(JobWindow& window, ProgressState& state, HttpClient& client, char decimal_separator)
      : window_(window), state_(state), client_(client), decimal_separator_(decimal_separator) {}

  void FetchWorkBegin(int64_t count);
  void FetchWork(int64_t count);

  void WorkBegin(int64_t expected) override { FetchWorkBegin(expected); }
  void Work(int64_t count) override { FetchWork(count); }
  // Keeps the window answering while the client waits, so Stop works before the first byte.
  void Idle() override;

 private:
  void UpdateDisplay(int64_t count);

  JobWindow& window_;
  ProgressState& state_;
  HttpClient& client_;
  char decimal_separator_;
};
