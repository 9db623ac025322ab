/*
 * Builds the Windows services: HTTP client maker, file system, process encoder runner and the
 * executable's folder.
 */
#include <windows.h>

#include "job/job_services.h"
#include "job/process_encoder_runner.h"

namespace {

std::string ExecutableFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut, so the buffer doubles and the call
    // repeats.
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
  services.runner = MakeProcessEncoderRunner(window);
  services.exe_folder = ExecutableFolder();
  return services;
}
