// The native suites' entry: GoogleTest's own, with a bound on every test. A test that hangs (a
// fetch that never ends, a wait nobody answers) then fails within seconds, named, instead of
// holding the whole run until the suite's outer limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Several times what the slowest test takes here, sanitizers and a loaded machine included.
constexpr std::chrono::seconds kDefaultBound{30};

// QB_TEST_BOUND_SECONDS sets another bound (say, under a debugger).
std::chrono::seconds Bound() {
  const char* text = std::getenv("QB_TEST_BOUND_SECONDS");
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  return seconds > 0 ? std::chrono::seconds(seconds) : kDefaultBound;
}

// Watches each test from its start to its end on a thread of its own; a test still running at
// its bound ends the program with a failure line in GoogleTest's words.
class TestBound final : public testing::EmptyTestEventListener {
 public:
  explicit TestBound(std::chrono::seconds bound) : bound_(bound), watcher_([this] { Watch(); }) {}
  ~TestBound() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }
  TestBound(const TestBound&) = delete;
  TestBound& operator=(const TestBound&) = delete;

  void OnTestStart(const testing::TestInfo& test) override {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = std::string(test.test_suite_name()) + "." + test.name();
    deadline_ = std::chrono::steady_clock::now() + bound_;
    running_ = true;
    changed_.notify_all();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      if (!running_) {
        changed_.wait(lock);
      } else if (std::chrono::steady_clock::now() < deadline_) {
        changed_.wait_until(lock, deadline_);
      } else {
        std::fflush(stdout);
        std::fprintf(stderr, "[  FAILED  ] %s was still running after %lld s\n", name_.c_str(),
                     static_cast<long long>(bound_.count()));
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  const std::chrono::seconds bound_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool running_ = false;
  std::string name_;
  std::chrono::steady_clock::time_point deadline_{};
  std::thread watcher_;  // last: it starts once the rest is made
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GoogleTest owns and deletes the listeners it is given.
  testing::UnitTest::GetInstance()->listeners().Append(new TestBound(Bound()));
  return RUN_ALL_TESTS();
}
