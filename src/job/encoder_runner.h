#pragma once
// Starts the outside encoder hidden and waits for its end, handling the window's messages
// while it runs; the window may end the run from inside that handling (EncoderStop).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct RunOutcome {
  enum class Kind { NotStarted, Exited, WaitFailed, Stopped };
  Kind kind = Kind::NotStarted;
  uint32_t exit_code = 0;   // when Exited
  std::string error;        // the system's text when NotStarted or WaitFailed
};

// One run's way to be ended early. The job asks (Request); the runner, while its process runs,
// says how to end that process and only it (End). A request is carried out at once, so what
// the run left can be dealt with before the request returns.
class EncoderStop {
 public:
  // Ends the process now when one runs, and waits for its end; a run not yet begun starts nothing.
  void Request() {
    requested_ = true;
    if (end_) end_();
  }
  bool Requested() const { return requested_; }
  // The runner's side: holds the call that ends its process while that runs; the runner empties
  // it before Run returns.
  std::function<void()>& End() { return end_; }

 private:
  bool requested_ = false;
  std::function<void()> end_;
};

// Gets what the encoder prints (its output and error streams as one), in pieces as they come.
using EncoderOutputSink = std::function<void(std::string_view)>;

class EncoderRunner {
 public:
  virtual ~EncoderRunner() = default;
  // Stopped when stop was requested before the process ended (it has ended when Run returns).
  // output gets what it prints, on the job's thread, all of it before Run returns.
  virtual RunOutcome Run(const std::string& file, const std::string& parameters, EncoderStop& stop,
                         const EncoderOutputSink& output) = 0;
};
