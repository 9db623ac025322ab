#pragma once
// What a download job uses besides the window; real ones come from MakeRealServices, tests
// inject their own.
#include <functional>
#include <memory>
#include <string>

#include "job/encoder_runner.h"
#include "job/fetch_progress.h"
#include "job/job_window.h"
#include "job/retrying_fetch.h"
#include "platform/fs/file_system.h"
#include "platform/http/http_client.h"

struct JobServices {
  std::function<std::unique_ptr<HttpClient>()> make_client;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<EncoderRunner> runner;
  // The folder of the program's executable, ending in its separator.
  std::string exe_folder;
  // The time, waits and chance of the retries.
  RetryClock retry_clock = SystemRetryClock();
  // The clock that paces the transfer display and the looks at the window during a fetch.
  ProgressClock progress_clock = std::chrono::steady_clock::now;
};

// The system's services; the encoder runner handles the window's messages while it waits.
JobServices MakeRealServices(JobWindow& window);
