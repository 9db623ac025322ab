/*
 * Runs work on a worker thread while the caller calls while_waiting every 5 ms. Both threads hold
 * a reference-counted Shared, so a detached worker still owns its work and its result slot. Work
 * runs in place when no thread can be started or there is no callback.
 */
#include "platform/fs/beside_caller.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/scope_exit.h"

namespace {

constexpr std::chrono::milliseconds kAnswerEvery{5};

// Turns a std::exception into a failed result carrying what(); other throws pass on.
FileResult Guarded(const std::function<FileResult()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

}  // namespace

const char kWaitEnded[] = "The wait for it was ended";

FileResult RunBesideCaller(std::function<FileResult()> work, const std::function<bool()>& while_waiting) {
  if (!while_waiting) return Guarded(work);
  // Owned by both sides: a worker whose wait was ended runs on alone.
  struct Shared {
    std::function<FileResult()> work;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    FileResult result;
  };
  auto shared = std::make_shared<Shared>();
  shared->work = std::move(work);
  std::thread worker;
  try {
    worker = std::thread([shared] {
      FileResult result = Guarded(shared->work);
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = std::move(result);
      shared->done = true;
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return Guarded(shared->work);
  }
  // An error thrown by while_waiting waits for the work, so that nothing is left running by it.
  const ScopeExit join([&worker] {
    if (worker.joinable()) worker.join();
  });
  std::unique_lock<std::mutex> lock(shared->mutex);
  // wait_for returns true once done is set; after each 5 ms timeout, while_waiting runs with the
  // lock released so the worker can publish.
  while (!shared->ended.wait_for(lock, kAnswerEvery, [&] { return shared->done; })) {
    lock.unlock();
    const bool go_on = while_waiting();
    lock.lock();
    // A worker that finished during the callback ends the loop with its result, even when
    // while_waiting said stop.
    if (go_on || shared->done) continue;
    // Detaching makes the ScopeExit's joinable check false, so the return does not wait for the
    // worker.
    worker.detach();
    return {false, kWaitEnded};
  }
  return std::move(shared->result);
}
