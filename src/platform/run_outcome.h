#pragma once
// How one run of an outside program ended: the one result of a run, from the process wrapper up to
// the encoder's report.
#include <cstdint>
#include <string>

struct RunOutcome {
  enum class Kind {
    NotStarted,  // it could not be started
    Exited,      // it ended on its own, with exit_code
    WaitFailed,  // its end could not be awaited
    Stopped,     // it was ended from outside (ProcessRun::End, a stop of the job)
  };
  Kind kind = Kind::NotStarted;
  uint32_t exit_code = 0;  // when Exited
  std::string error;       // the system's text when NotStarted or WaitFailed
};
