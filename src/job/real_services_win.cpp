#include <windows.h>

#include "job/job_services.h"
#include "platform/win32/run_and_wait.h"

namespace {

class ShellEncoderRunner final : public EncoderRunner {
 public:
  explicit ShellEncoderRunner(JobWindow& window) : window_(window) {}

  RunOutcome Run(const std::string& file, const std::string& parameters, JobStop& stop) override {
    RunOutcome outcome;
    if (stop.Stopped()) {
      outcome.kind = RunOutcome::Kind::Stopped;
      return outcome;
    }
    ShellRun run(file, parameters, SW_HIDE, window_.OwnerWindow());
    const JobStop::AtOnce end_at_once(stop, [&run] { run.End(); });
    RunAndWaitResult result = run.Wait([this] { window_.HandlePendingMessages(); });
    outcome.kind = !result.started    ? RunOutcome::Kind::NotStarted
                   : result.ended       ? RunOutcome::Kind::Stopped
                   : result.wait_failed ? RunOutcome::Kind::WaitFailed
                                        : RunOutcome::Kind::Exited;
    outcome.exit_code = result.exit_code;
    outcome.error = result.error;
    return outcome;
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
  services.runner = std::make_unique<ShellEncoderRunner>(window);
  services.exe_folder = ExecutableFolder();
  return services;
}
