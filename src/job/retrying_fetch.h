#pragma once
// One download's fetch with its retries: a try that breaks off is tried again after a wait,
// continuing the bytes the file holds; a file that changed on the server is fetched once more
// from its start. The window is reached only through RetryHost, time only through RetryClock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "job/job_stop.h"
#include "job/retry_policy.h"
#include "job/retry_wait.h"
#include "platform/http/body_file.h"
#include "platform/http/http_client.h"

// What the retries need of the job around them.
class RetryHost {
 public:
  // The window was asked to close: no further try is started.
  virtual bool CloseRequested() = 0;
  virtual void HandlePendingMessages() = 0;
  // A try failed and another follows, after a wait or at once: what the try showed is over.
  virtual void TryEnded() = 0;
  // A wait before the next try begins, or counts down a second.
  virtual void ShowRetryWait(const RetryWait& wait) = 0;
  // The wait is over: the next try begins, or a stop ended it.
  virtual void EndRetryWait(const RetryWait& wait) = 0;

 protected:
  ~RetryHost() = default;
};

struct RetryClock {
  std::function<std::chrono::steady_clock::time_point()> now;
  // Sleeps a short while between two looks at the window.
  std::function<void(std::chrono::milliseconds)> sleep;
  // Seconds since 1970 (UTC), for a Retry-After given as a date.
  std::function<int64_t()> unix_now;
  // Uniform in [0, 1), to spread the waits.
  std::function<double()> random;
};

// The system's clocks and a random source seeded from the time.
RetryClock SystemRetryClock();

class RetryingFetch {
 public:
  RetryingFetch(HttpClient& client, RetryHost& host, JobStop& stop, RetryClock clock)
      : client_(client), host_(host), stop_(stop), clock_(std::move(clock)) {}

  // Fetches url into file, continuing the bytes it already holds, until the file is complete or
  // the job is stopped (a wait ends at once). Throws Error with the text to report: the last
  // failure's, with a line on the tries when they are spent. A change of the video that the
  // same answer shows as the stop is reported, never taken for a stop. sized: the length the
  // kept file is still at (SizedLength), -1 when none.
  void Run(const std::string& url, BodyFile& file, int64_t sized = -1);
  int Tries() const { return tries_; }

 private:
  // Waits as decided, answering the window; false when a stop ended the wait. Throws failure's
  // text at once when the window is to close.
  bool Wait(const RetryPolicy::Decision& decision, const FetchFailure& failure, int64_t held, int64_t total);
  std::string SpentText(const FetchFailure& failure, int64_t held) const;

  HttpClient& client_;
  RetryHost& host_;
  JobStop& stop_;
  RetryClock clock_;
  int tries_ = 0;
};
