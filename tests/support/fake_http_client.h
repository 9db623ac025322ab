#pragma once
// An HttpClient that plays a script of body events into the file, and records what the job
// asked of it. Every client made by one FakeHttp shares its script and its record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

struct FakeStep {
  enum class Kind { Begin, Data, Idle, Fail, Empty, Changed };
  Kind kind;
  int64_t size = 0;     // Begin: the announced length
  std::string text;     // Data: the bytes; Fail: the message
};

FakeStep Begin(int64_t size);
FakeStep Data(std::string bytes);
FakeStep Data(size_t size, char fill);
FakeStep IdleStep();
FakeStep Fail(std::string message);
// The client empties the file, as it does before following a redirect.
FakeStep EmptyFile();
// The answer is not the rest of the same video (FetchFailure kChanged).
FakeStep Changed();

class FakeHttp {
 public:
  std::vector<FakeStep> script;
  // After a Disconnect the fetch ends with "Not Connected" instead of returning.
  bool not_connected_on_stop = false;

  // What the job did.
  int clients_made = 0;
  int clients_alive = 0;
  bool follow_redirects = false;
  bool proxy_set = false;
  std::string proxy_server;
  int proxy_port = 0;
  std::vector<std::string> urls;
  int disconnects = 0;

  std::function<std::unique_ptr<HttpClient>()> Factory();
};
