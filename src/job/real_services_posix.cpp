#include "job/job_services.h"

// The program itself is Windows-only; natively the job runs with everything but the encoder.
namespace {

class NoEncoderRunner final : public EncoderRunner {
 public:
  RunOutcome Run(const std::string&, const std::string&, JobStop&, const EncoderOutputSink&) override {
    RunOutcome outcome;
    outcome.error = "no encoder runner on this system";
    return outcome;
  }
};

}  // namespace

JobServices MakeRealServices(JobWindow&) {
  JobServices services;
  services.make_client = [] { return MakeHttpClient(); };
  services.files = MakeFileSystem();
  services.runner = std::make_unique<NoEncoderRunner>();
  return services;
}
