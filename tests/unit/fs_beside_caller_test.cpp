// A slow file operation runs on its own thread while the caller's thread keeps answering, and
// whatever either side ends with reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/fs/beside_caller.h"

namespace {

using namespace std::chrono_literals;

TEST(RunBesideCaller, TheCallerKeepsAnsweringUntilTheWorkIsDone) {
  // The work ends only once the caller has answered three times meanwhile: were the work run in
  // place, or the caller left waiting, it would give up and fail.
  std::atomic<int> answered{0};
  const FileResult result = RunBesideCaller(
      [&]() -> FileResult {
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (answered < 3)
          if (std::chrono::steady_clock::now() > give_up) return {false, "the caller never answered"};
          else std::this_thread::sleep_for(1ms);
        return {};
      },
      [&] {
        ++answered;
        return true;
      });
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_GE(answered, 3);
}

TEST(RunBesideCaller, TheWorksFailureReachesTheCaller) {
  const struct {
    const char* name;
    std::function<FileResult()> work;
    const char* error;
  } cases[] = {
      {"returned", [] { return FileResult{false, "The device is not ready."}; }, "The device is not ready."},
      {"thrown", []() -> FileResult { throw std::runtime_error("out of room"); }, "out of room"},
  };
  for (const auto& c : cases) {
    for (bool with_answers : {true, false}) {
      const std::function<bool()> answer = [] { return true; };
      const FileResult result = RunBesideCaller(c.work, with_answers ? answer : nullptr);
      EXPECT_FALSE(result.ok) << c.name;
      EXPECT_EQ(result.error, c.error) << c.name;
    }
  }
}

TEST(RunBesideCaller, AnErrorWhileAnsweringWaitsForTheWorkThenReachesTheCaller) {
  std::atomic<bool> work_ended{false};
  EXPECT_THROW(RunBesideCaller(
                   [&] {
                     std::this_thread::sleep_for(50ms);
                     work_ended = true;
                     return FileResult{};
                   },
                   []() -> bool { throw std::runtime_error("the window went"); }),
               std::runtime_error);
  EXPECT_TRUE(work_ended) << "the caller went on while the work still ran";
}

// The caller may stop waiting: it goes on at once, and the work, which owns what it uses, runs
// on to its end alone.
TEST(RunBesideCaller, AnEndedWaitReturnsAtOnceWhileTheWorkRunsOn) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto work_ended = std::make_shared<std::atomic<bool>>(false);
  int answered = 0;
  const FileResult result = RunBesideCaller(
      [release, work_ended] {
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (!*release && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
        *work_ended = true;
        return FileResult{};
      },
      [&] { return ++answered < 3; });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, kWaitEnded);
  EXPECT_EQ(answered, 3);
  EXPECT_FALSE(*work_ended) << "the wait lasted until the work was done";
  *release = true;
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!*work_ended && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*work_ended);
}

}  // namespace
