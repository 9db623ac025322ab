#pragma once
// One seeded scenario of the simulation: a server, a folder and a user drawn from the seed, the
// jobs they lead to (a first Start, perhaps a Start inside its encoder wait, a crash and the
// Start after it, a later Start), and the checks after every job.
#include <cstdint>
#include <string>
#include <vector>

struct SimResult {
  std::string description;            // the scenario in one line
  std::vector<std::string> problems;  // the invariants that failed, each with its job
};

// Plays the scenario of seed; the same seed plays the same way every time.
SimResult RunScenario(uint64_t seed);
