#pragma once
// HttpEvents that write down the begin and work events ("begin 5", "work 5") and count the idle
// ones; a test can act inside any of them (for example, Disconnect at the n-th work event).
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
    if (on_idle) on_idle(idles);
  }

  std::vector<std::string> log;
  int works = 0;
  int idles = 0;
  std::function<void(int)> on_work;  // gets the number of this work event, from 1
  std::function<void(int)> on_idle;  // gets the number of this idle event, from 1
};
