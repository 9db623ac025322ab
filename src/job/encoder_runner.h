#pragma once
// Starts the outside encoder hidden and waits for its end, handling the window's messages
// while it runs.
#include <cstdint>
#include <string>

struct RunOutcome {
  enum class Kind { NotStarted, Exited, WaitFailed };
  Kind kind = Kind::NotStarted;
  uint32_t exit_code = 0;   // when Exited
  std::string error;        // the system's text when NotStarted or WaitFailed
};

class EncoderRunner {
 public:
  virtual ~EncoderRunner() = default;
  virtual RunOutcome Run(const std::string& file, const std::string& parameters) = 0;
};
