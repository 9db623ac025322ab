#pragma once
// The program's one kind of error: it carries only its message text. Whatever leaves a window
// handler is shown by the standard error report with this text.
#include <stdexcept>
#include <string>

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};
