#pragma once
// Starts a console program hidden and waits for its end, handling the application's messages as
// soon as one arrives (and at least every 500 ms) so the window keeps answering. The program gets
// no window or console of its own, an empty standard input, and one pipe for its standard output
// and error, which is read while it runs and handed over as it comes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/run_outcome.h"
#include "platform/win32/unique_handle.h"

class OutputPipe;

// What the program writes, in pieces as they come (lines may be cut anywhere), always on the
// thread that waits.
using ProgramOutput = std::function<void(std::string_view)>;

// One run of a program. Its command line is the quoted file followed by a space and the
// parameters, byte for byte.
class ProcessRun {
 public:
  ProcessRun(const std::string& file, const std::string& parameters);
  ~ProcessRun();
  ProcessRun(const ProcessRun&) = delete;
  ProcessRun& operator=(const ProcessRun&) = delete;

  // Whether there is a process to wait for (or to end).
  bool Running() const { return static_cast<bool>(process_); }
  // Waits for the end, handling the messages after every wait, the last one included, and
  // handing on the output; its last piece comes before Wait returns. At once when nothing was
  // started. Stopped once End was called, whatever the wait said after.
  RunOutcome Wait(const std::function<void()>& handle_messages, const ProgramOutput& output = {});
  // Ends this run's process, and no other, and waits for its end; nothing once it has ended.
  // Called from inside the message handling of Wait.
  void End();

 private:
  RunOutcome result_;
  std::unique_ptr<OutputPipe> pipe_;
  KernelHandle process_;
};

// Starts file and waits for its end (ProcessRun, when it need not be ended early).
RunOutcome RunAndWait(const std::string& file, const std::string& parameters,
                      const std::function<void()>& handle_messages, const ProgramOutput& output = {});
