#pragma once
// Starts a console program hidden and waits for its end, handling the application's messages as
// soon as one arrives (and at least every 500 ms) so the window keeps answering. The program gets
// no window or console of its own, an empty standard input, and one pipe for its standard output
// and error, which is read while it runs and handed over as it comes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct RunAndWaitResult {
  bool started = false;
  bool wait_failed = false;
  bool ended = false;  // ended through *end, not on its own
  uint32_t exit_code = 0;
  std::string error;  // the system's text when not started or the wait failed
};

// The command line is the quoted file followed by a space and the parameters, byte for byte.
// output gets what the program writes, in pieces as they come (lines may be cut anywhere),
// always on the calling thread; the last piece comes before RunAndWait returns.
// While the process runs, *end (when given) holds a call that ends that process, and only it,
// and waits for its end; it is emptied again before RunAndWait returns.
RunAndWaitResult RunAndWait(const std::string& file, const std::string& parameters,
                            const std::function<void()>& handle_messages,
                            const std::function<void(std::string_view)>& output = {},
                            std::function<void()>* end = nullptr);
