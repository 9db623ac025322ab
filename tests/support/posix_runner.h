#pragma once
// Natively, runs a program the way the process runner does on Windows: the command line split
// at spaces outside double quotes, standard input empty, its output and error read into the
// output as they come, a wait of up to 500 ms, the messages handled after every wait.
// Backslashes in the program path name folders.
#include <functional>
#include <string>
#include <vector>

#include "job/encoder_runner.h"

class PosixRunner final : public EncoderRunner {
 public:
  explicit PosixRunner(std::function<void()> handle_messages) : handle_messages_(std::move(handle_messages)) {}
  RunOutcome Run(const std::string& file, const std::string& parameters, JobStop& stop,
                 const EncoderOutputSink& output) override;
  int waits = 0;

 private:
  std::function<void()> handle_messages_;
};

// Windows-style splitting without escapes: quotes group, and are dropped.
std::vector<std::string> SplitCommandLine(const std::string& line);
