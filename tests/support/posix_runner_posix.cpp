/*
 * Starts the program with posix_spawn, with standard input from /dev/null and its output and error
 * stream both on one pipe. It then polls waitpid and passes the pipe's bytes to the sink, handling
 * messages after each slice of up to 500 ms. A JobStop's AtOnce callback kills and reaps the
 * child, and the run then counts as Stopped.
 */
#include <fcntl.h>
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

// A quote toggles grouping and marks the argument as present, so a "b c" d gives a, b c, d, a bare
// "" gives an empty argument, and runs of spaces give nothing.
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

namespace {

// Closes a pipe's two ends.
struct Pipe {
  int fds[2] = {-1, -1};
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void CloseWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Hands on what waits in the pipe; false once its writers have all closed it.
bool PassOutput(int fd, const EncoderOutputSink& output) {
  char buffer[65536];
  for (;;) {
    // The read end is non-blocking, so EAGAIN means nothing is there yet while writers remain
    // (true); 0 is end of file (false).
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (output) output(std::string_view(buffer, static_cast<size_t>(got)));
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

}  // namespace

RunOutcome PosixRunner::Run(const std::string& file, const std::string& parameters, JobStop& stop,
                            const EncoderOutputSink& output) {
  std::string program = file;
  std::replace(program.begin(), program.end(), '\\', '/');
  std::vector<std::string> args = SplitCommandLine(parameters);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunOutcome outcome;
  // A stop asked for before the start returns Stopped without spawning anything.
  if (stop.Stopped()) {
    outcome.kind = RunOutcome::Kind::Stopped;
    return outcome;
  }
  if (::access(program.c_str(), X_OK) != 0) {
    outcome.error = std::strerror(errno);
    return outcome;
  }
  Pipe pipe;
  // Close-on-exec keeps the pipe's own ends out of the child, which gets the write end only as
  // descriptors 1 and 2.
  if (::pipe2(pipe.fds, O_CLOEXEC) != 0) {
    outcome.error = std::strerror(errno);
    return outcome;
  }
  ::fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK);
  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, pipe.fds[1], 1);
  posix_spawn_file_actions_adddup2(&spawn.actions, pipe.fds[1], 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
  if (rc != 0) {
    outcome.error = std::strerror(rc);
    return outcome;
  }
  // Without this, the parent's own write end would keep the pipe open, and reads would never reach
  // end of file.
  pipe.CloseWriteEnd();
  bool open = true;
  int status = 0;
  bool ended = false, killed = false;
  const JobStop::AtOnce end_at_once(stop, [&] {
    if (ended) return;
    ::kill(pid, SIGKILL);
    // Reaping here lets the loop end on its next check, and killed makes the outcome Stopped.
    ended = killed = ::waitpid(pid, &status, 0) == pid;
  });
  for (;;) {
    // Up to 500 ms for the end, then the messages, as on Windows.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!ended && std::chrono::steady_clock::now() < until) {
      if (open) open = PassOutput(pipe.fds[0], output);
      pid_t got = ::waitpid(pid, &status, WNOHANG);
      if (got == pid) ended = true;
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ++waits;
    handle_messages_();
    // The break comes after handle_messages, so the final slice also has its messages handled.
    if (ended) break;
  }
  // Drains output written just before the exit.
  if (open) PassOutput(pipe.fds[0], output);
  outcome.kind = killed ? RunOutcome::Kind::Stopped : RunOutcome::Kind::Exited;
  // A child killed by signal 9 gives 128 + 9 = 137.
  outcome.exit_code = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                        : 128u + static_cast<uint32_t>(WTERMSIG(status));
  return outcome;
}
