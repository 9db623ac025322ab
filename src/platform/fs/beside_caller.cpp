#include "platform/fs/beside_caller.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kAnswerEvery{5};

FileResult Guarded(const std::function<FileResult()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

}  // namespace

FileResult RunBesideCaller(const std::function<FileResult()>& work, const std::function<void()>& while_waiting) {
  if (!while_waiting) return Guarded(work);
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    FileResult result;
  } shared;
  std::thread worker;
  try {
    worker = std::thread([&] {
      FileResult result = Guarded(work);
      std::lock_guard<std::mutex> lock(shared.mutex);
      shared.result = std::move(result);
      shared.done = true;
      shared.ended.notify_all();
    });
  } catch (const std::system_error&) {
    return Guarded(work);
  }
  // The work owns references into this frame: it is waited for on every way out, including an
  // error thrown by while_waiting.
  struct Join {
    std::thread& thread;
    ~Join() { thread.join(); }
  } join{worker};
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (!shared.ended.wait_for(lock, kAnswerEvery, [&] { return shared.done; })) {
    lock.unlock();
    while_waiting();
    lock.lock();
  }
  return std::move(shared.result);
}
