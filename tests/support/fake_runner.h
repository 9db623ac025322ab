#pragma once
// An EncoderRunner that records its calls and returns a chosen outcome; during the "wait" it
// can run what the window's message handling would run, a Stop included. On a clean exit it
// makes the target as the encoder would: a copy of the input (the first quoted path) under the
// last one. A stop during the wait "ends the process" (ends counts it) and the run is Stopped.
// What it "prints" goes to the output piece by piece, before the wait.
#include <functional>
#include <string>
#include <vector>

#include "job/encoder_runner.h"
#include "tests/support/job_test_folder.h"

class FakeRunner final : public EncoderRunner {
 public:
  struct Call {
    std::string file;
    std::string parameters;
  };
  std::vector<Call> calls;
  RunOutcome outcome{RunOutcome::Kind::Exited, 0, {}};
  bool makes_target = true;
  std::function<void(const Call&)> during_wait;
  std::vector<std::string> printed;
  int ends = 0;

  RunOutcome Run(const std::string& file, const std::string& parameters, JobStop& stop,
                 const EncoderOutputSink& output) override {
    calls.push_back({file, parameters});
    {
      const JobStop::AtOnce end_at_once(stop, [this] { ++ends; });
      for (const std::string& piece : printed) output(piece);
      if (during_wait) during_wait(calls.back());
    }
    if (stop.Stopped()) return {RunOutcome::Kind::Stopped, 0, {}};
    if (makes_target && outcome.kind == RunOutcome::Kind::Exited && outcome.exit_code == 0) {
      std::vector<std::string> paths = QuotedPaths(parameters);
      if (paths.size() >= 2) WriteFile(paths.back(), ReadFile(paths.front()));
    }
    return outcome;
  }

 private:
  static std::vector<std::string> QuotedPaths(const std::string& line) {
    std::vector<std::string> paths;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open)) {
      size_t close = line.find('"', open + 1);
      if (close == std::string::npos) break;
      paths.push_back(line.substr(open + 1, close - open - 1));
      open = close + 1;
    }
    return paths;
  }
};
