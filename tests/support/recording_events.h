#pragma once
// HttpEvents that write down the begin and work events ("begin 5", "work 5") and count the idle
// ones; a test can act inside any of them (for example, Disconnect at the n-th work event).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

class RecordingEvents : public HttpEvents {
 public:
  void WorkBegin(int64_t expected) override { log.push_back("begin " + std::to_string(expected)); }
  void Work(int64_t count) override {
    log.push_back("work " + std::to_string(count));
    ++works;
    if (on_work) on_work(works);
  }
  void Idle() override {
    ++idles;
    if (guarded_ && !timed_out && std::chrono::steady_clock::now() > deadline_) {
      timed_out = true;
      guarded_->Disconnect();
    }
    if (on_idle) on_idle(idles);
  }

  // Ends a fetch of client still running after limit (timed_out tells), so that a lost request
  // or event fails the test instead of hanging it.
  void Guard(HttpClient& client, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    guarded_ = &client;
    deadline_ = std::chrono::steady_clock::now() + limit;
  }

  std::vector<std::string> log;
  int works = 0;
  int idles = 0;
  std::function<void(int)> on_work;  // gets the number of this work event, from 1
  std::function<void(int)> on_idle;  // gets the number of this idle event, from 1
  bool timed_out = false;

 private:
  HttpClient* guarded_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
};
