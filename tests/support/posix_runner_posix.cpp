#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "posix_runner.h"

extern char** environ;

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

RunOutcome PosixRunner::Run(const std::string& file, const std::string& parameters, JobStop& stop) {
  std::string program = file;
  std::replace(program.begin(), program.end(), '\\', '/');
  std::vector<std::string> args = SplitCommandLine(parameters);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunOutcome outcome;
  if (stop.Stopped()) {
    outcome.kind = RunOutcome::Kind::Stopped;
    return outcome;
  }
  if (::access(program.c_str(), X_OK) != 0) {
    outcome.error = std::strerror(errno);
    return outcome;
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    outcome.error = std::strerror(rc);
    return outcome;
  }
  int status = 0;
  bool ended = false, killed = false;
  const JobStop::AtOnce end_at_once(stop, [&] {
    if (ended) return;
    ::kill(pid, SIGKILL);
    ended = killed = ::waitpid(pid, &status, 0) == pid;
  });
  for (;;) {
    // Up to 500 ms for the end, then the messages, as on Windows.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!ended && std::chrono::steady_clock::now() < until) {
      pid_t got = ::waitpid(pid, &status, WNOHANG);
      if (got == pid) ended = true;
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ++waits;
    handle_messages_();
    if (ended) break;
  }
  outcome.kind = killed ? RunOutcome::Kind::Stopped : RunOutcome::Kind::Exited;
  outcome.exit_code = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                        : 128u + static_cast<uint32_t>(WTERMSIG(status));
  return outcome;
}
