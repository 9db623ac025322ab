// Whole jobs against a scripted server, folder and user, drawn from seeds: after every job the
// files, the count shown, the reports and the waits are checked. QB_SIM_SEED=<n> replays one
// scenario and prints it; QB_SIM_SCENARIOS=<n> (from QB_SIM_FIRST=<n>) sets how many are run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/sim/sim_scenario.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Scenarios make and drop files of megabytes by the thousand: kept in the heap, their pages are
// not handed back to the system and faulted in again each time.
[[maybe_unused]] const bool kHeapKept = [] {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  return true;
}();

uint64_t FromEnvironment(const char* name, uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

std::string Report(const SimResult& result) {
  std::string text = result.description + "\n";
  for (const std::string& p : result.problems) text += "  - " + p + "\n";
  return text;
}

// The run of make test: blocks of kBlock seeds, each a test of its own, so that each stays well
// within the bound on a native test on a loaded machine. A run the environment names (a replay, a
// long run) is the first block's, and the other blocks then have nothing to run.
constexpr uint64_t kBlock = 50;
constexpr int kBlocks = 6;

class SimulatedJobs : public ::testing::TestWithParam<int> {};

TEST_P(SimulatedJobs, EveryScenarioKeepsTheInvariants) {
  const bool named = std::getenv("QB_SIM_SEED") || std::getenv("QB_SIM_SCENARIOS");
  if (named && GetParam() != 0) return;
  if (std::getenv("QB_SIM_SEED")) {
    const SimResult result = RunScenario(FromEnvironment("QB_SIM_SEED", 0));
    std::printf("%s", Report(result).c_str());
    EXPECT_TRUE(result.problems.empty()) << "replay with QB_SIM_SEED=" << FromEnvironment("QB_SIM_SEED", 0);
    return;
  }
  const uint64_t count = named ? FromEnvironment("QB_SIM_SCENARIOS", kBlock) : kBlock;
  const uint64_t first = named ? FromEnvironment("QB_SIM_FIRST", 1) : 1 + static_cast<uint64_t>(GetParam()) * kBlock;
  constexpr int kShownFailures = 10;
  int failures = 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t seed = first; seed < first + count; ++seed) {
    const SimResult result = RunScenario(seed);
    if ((seed - first + 1) % 10000 == 0) {
      const double so_far = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%llu scenarios in %.0f s, %d failed\n", static_cast<unsigned long long>(seed - first + 1), so_far,
                  failures);
      std::fflush(stdout);
    }
    if (result.problems.empty()) continue;
    if (++failures <= kShownFailures)
      ADD_FAILURE() << Report(result) << "replay with QB_SIM_SEED=" << seed;
    else
      std::printf("seed %llu also fails: %s\n", static_cast<unsigned long long>(seed), result.problems[0].c_str());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu scenarios from seed %llu in %.1f s (%.0f a second), %d failed\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(first), seconds,
              static_cast<double>(count) / seconds, failures);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SimulatedJobs, ::testing::Range(0, kBlocks));

// Scenarios that found a fault, one a row; a row's seed means its scenario only as long as the
// way scenarios are drawn stays the same.
TEST(JobSimulation, ScenariosThatFoundFaultsKeepTheInvariants) {
  struct Row {
    uint64_t seed;
    const char* scenario;
  };
  const Row kRows[] = {
      {982, "kept zeros of the file's length and an earlier file; Stop during a redirect, before any byte"},
      {3019, "a later Start stopped at once over a kept file of another video"},
      {165, "a continued try meets a redirect and a 503, each with a slow body of 100 bytes"},
      {127, "a redirect's body counted, then the file, shorter than it"},
      {103, "a count held back for the display shown after the retry wait"},
      {2105, "a 503, then a whole file without a length read until the close"},
      {1038, "Retry-After: 99999999999999999999"},
      {1207, "the body drops; the continued request is taken and never answered"},
      {2829, "a crash after 2.29 MB of 3.15 MB, then Start again"},
      {410, "Stop in a pause of a body read until the close, with bytes read and not shown"},
      {333, "a continued part taken for another version: the file starts over at once, after a count held back"},
      {2176, "a reset after bytes not yet shown, then Stop during the retry wait"},
      {5000526, "a power cut half-way through the encoder, an earlier file aside: the half-made target is asked about"},
      {5000598, "a later try's head trickles in a byte a second: no pause is long, the whole is"},
      {5000662, "a crash, then a version whose head alone changed: the kept head joined to the new tail"},
      {5009509, "a power cut in the write-through, then a longer version with another head joined to the kept bytes"},
      {5006941, "a kept file, then a later Start meets a version whose head alone changed: joined"},
      {907744, "a Stop, then a reset with bytes in the buffer: the count shown ends short of them"},
      {1915391, "a Stop in a body read until the close, then a reset: the count shown ends short"},
      {5139851, "a kept file of another video whose last byte is 0, the window closed in the fetch (the model's slip)"},
      {5234836, "a kept file of another video ending in a zero byte, changed, the window closed (the model's slip)"},
  };
  for (const Row& row : kRows) {
    const SimResult result = RunScenario(row.seed);
    EXPECT_TRUE(result.problems.empty()) << row.scenario << "\n" << Report(result);
  }
}

TEST(JobSimulation, ASeedPlaysTheSameWayEachTime) {
  for (uint64_t seed : {7u, 1234u, 99999u}) {
    const SimResult a = RunScenario(seed), b = RunScenario(seed);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.problems, b.problems);
  }
}

}  // namespace
