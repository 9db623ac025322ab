#pragma once
// Starts the outside encoder hidden and waits for its end, handling the window's messages
// while it runs; a stop of the job from inside that handling ends the run at once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "job/job_stop.h"
#include "platform/run_outcome.h"

// Gets what the encoder prints (its output and error streams as one), in pieces as they come.
using EncoderOutputSink = std::function<void(std::string_view)>;

class EncoderRunner {
 public:
  virtual ~EncoderRunner() = default;
  // Stopped when the job was stopped before the process ended: nothing is started for a job that
  // is stopped already, and a stop while the process runs ends it, and only it, before the stop
  // returns (the runner holds a JobStop::AtOnce meanwhile). output gets what it prints, on the
  // job's thread, all of it before Run returns.
  virtual RunOutcome Run(const std::string& file, const std::string& parameters, JobStop& stop,
                         const EncoderOutputSink& output) = 0;
};
