#pragma once
// The encoder in the simulation: it runs for a while of simulated time, during which the window
// answers (and the user may press Stop), then exits as the scenario says; a clean exit writes
// the target as a copy of the download, as the stand-in encoder of the tests does. It prints the
// lines of a real encoder's progress meanwhile.
#include <functional>
#include <string>
#include <vector>

#include "job/encoder_runner.h"
#include "tests/sim/sim_clock.h"
#include "tests/sim/sim_files.h"

class SimRunner final : public EncoderRunner {
 public:
  enum class Ends { kClean, kExitCode, kNotStarted, kNoFile };

  SimRunner(SimFiles& files, SimClock& clock, JobWindow& window) : files_(files), clock_(clock), window_(window) {}
  Ends ends = Ends::kClean;
  SimClock::Micros runs_for = 0;
  // A power cut at the end of a clean run, with half the target written; it may throw SimCrash.
  std::function<void(const std::string& target, const std::string& written)> power_cut;

  RunOutcome Run(const std::string&, const std::string& parameters, JobStop& stop,
                 const EncoderOutputSink& output) override {
    if (stop.Stopped()) return {RunOutcome::Kind::Stopped, 0, {}};
    if (ends == Ends::kNotStarted)
      return {RunOutcome::Kind::NotStarted, 0, "The system cannot find the file specified."};
    // As the real runner, the process is ended by the stop itself, before the stop returns.
    bool ended = false;
    const JobStop::AtOnce end_at_once(stop, [&ended] { ended = true; });
    constexpr SimClock::Micros kLook = 100000;
    if (output) output("  Duration: 00:00:" + std::to_string(10 + runs_for / SimClock::kSecond % 50) + ".00,\n");
    for (SimClock::Micros ran = 0; ran < runs_for && !ended; ran += kLook) {
      clock_.Advance(kLook);
      if (output && ran % SimClock::kSecond == 0)
        output("frame=1 time=00:00:0" + std::to_string(ran / SimClock::kSecond % 10) + ".00 bitrate=1\r");
      window_.HandlePendingMessages();
    }
    if (ended) return {RunOutcome::Kind::Stopped, 0, {}};
    if (ends == Ends::kExitCode) return {RunOutcome::Kind::Exited, 1, {}};
    std::vector<std::string> paths;
    for (size_t open = parameters.find('"'); open != std::string::npos;) {
      const size_t close = parameters.find('"', open + 1);
      paths.push_back(parameters.substr(open + 1, close - open - 1));
      open = parameters.find('"', close + 1);
    }
    if (ends == Ends::kClean && paths.size() == 2) {
      if (std::optional<std::string> input = files_.Read(paths[0])) {
        if (power_cut) {
          const std::string half = input->substr(0, input->size() / 2);
          files_.Put(paths[1], half);
          power_cut(paths[1], half);
        }
        files_.Put(paths[1], *input);
      }
    }
    return {RunOutcome::Kind::Exited, 0, {}};
  }

 private:
  SimFiles& files_;
  SimClock& clock_;
  JobWindow& window_;
};
