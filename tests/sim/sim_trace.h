#pragma once
// With QB_SIM_TRACE set, a replayed scenario tells what happens, one line a moment, on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/sim/sim_clock.h"

inline bool SimTracing() {
  static const bool on = std::getenv("QB_SIM_TRACE") != nullptr;
  return on;
}

inline void SimTrace(const SimClock& clock, const std::string& what) {
  if (SimTracing()) std::fprintf(stderr, "%10.3f s  %s\n", static_cast<double>(clock.Micro()) / 1e6, what.c_str());
}
