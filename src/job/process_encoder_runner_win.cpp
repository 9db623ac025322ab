#include "job/process_encoder_runner.h"

#include "platform/win32/run_and_wait.h"

namespace {

// Starts the encoder as a hidden console program and hands on what it prints.
class ProcessEncoderRunner final : public EncoderRunner {
 public:
  explicit ProcessEncoderRunner(JobWindow& window) : window_(window) {}

  RunOutcome Run(const std::string& file, const std::string& parameters, JobStop& stop,
                 const EncoderOutputSink& output) override {
    if (stop.Stopped()) return {RunOutcome::Kind::Stopped, 0, ""};
    ProcessRun run(file, parameters);
    // Stop ends this run's process, and only it, before the stop returns.
    const JobStop::AtOnce end_at_once(stop, [&run] { run.End(); });
    return run.Wait([this] { window_.HandlePendingMessages(); }, output);
  }

 private:
  JobWindow& window_;
};

}  // namespace

std::unique_ptr<EncoderRunner> MakeProcessEncoderRunner(JobWindow& window) {
  return std::make_unique<ProcessEncoderRunner>(window);
}
