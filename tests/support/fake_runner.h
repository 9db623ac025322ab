#pragma once
// An EncoderRunner that records its calls and returns a chosen outcome; during the "wait" it
// can run what the window's message handling would run.
#include <functional>
#include <string>
#include <vector>

#include "job/encoder_runner.h"

class FakeRunner final : public EncoderRunner {
 public:
  struct Call {
    std::string file;
    std::string parameters;
  };
  std::vector<Call> calls;
  RunOutcome outcome{RunOutcome::Kind::Exited, 0, {}};
  std::function<void(const Call&)> during_wait;

  RunOutcome Run(const std::string& file, const std::string& parameters) override {
    calls.push_back({file, parameters});
    if (during_wait) during_wait(calls.back());
    return outcome;
  }
};
