#include <windows.h>

#include "job/job_services.h"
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

std::string ExecutableFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of('\\') + 1);
}

}  // namespace

JobServices MakeRealServices(JobWindow& window) {
  JobServices services;
  services.make_client = [] { return MakeHttpClient(); };
  services.files = MakeFileSystem();
  services.runner = std::make_unique<ProcessEncoderRunner>(window);
  services.exe_folder = ExecutableFolder();
  return services;
}
