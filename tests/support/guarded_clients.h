#pragma once
// Real HTTP clients for whole-job tests, each fetch bounded as the client tests bound theirs: a
// fetch still running after the limit is disconnected (the job then ends as after a stop) and
// fired() tells, so a fetch that would wait forever fails its test instead of hanging the suite.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/http/http_client.h"

class GuardedClients {
 public:
  explicit GuardedClients(std::chrono::milliseconds limit = std::chrono::seconds(10)) : limit_(limit) {}

  // For JobServices::make_client.
  std::function<std::unique_ptr<HttpClient>()> Factory();
  // Whether a fetch ran past the limit.
  bool fired() const { return *fired_; }

 private:
  std::chrono::milliseconds limit_;
  std::shared_ptr<bool> fired_ = std::make_shared<bool>(false);
};
