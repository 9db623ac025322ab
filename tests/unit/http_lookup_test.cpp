// Name lookup beside the waiting client, and the connect that tries a name's addresses side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

using namespace std::chrono_literals;

// A lookup whose answer never comes.
class HangingLookup final : public PendingLookup {
 public:
  // Sleeps through the whole wait and reports no answer, so the client's loop goes on waiting and
  // raising idle events until something stops it.
  bool Wait(int ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  // Take may only follow a Wait that returned true; a call here fails the test.
  LookupResult Take() override {
    ADD_FAILURE() << "an unfinished lookup was taken";
    return {};
  }
};

class FixedLookup final : public PendingLookup {
 public:
  explicit FixedLookup(LookupResult result) : result_(std::move(result)) {}
  bool Wait(int) override { return true; }
  LookupResult Take() override { return result_; }

 private:
  LookupResult result_;
};

// A resolver that ignores the host and port asked for and answers each call with its own
// FixedLookup holding result.
Resolver Answering(LookupResult result) {
  return [result](const std::string&, int) { return std::make_unique<FixedLookup>(result); };
}

// The loopback address with port, as the system's lookup gives it.
SocketAddress Loopback(int port) {
  // Goes through the system's lookup so the address is built the way a real answer's would be; on
  // failure the test is marked and an empty SocketAddress is returned.
  std::unique_ptr<PendingLookup> lookup = SystemLookup("127.0.0.1", port);
  EXPECT_TRUE(lookup->Wait(5000));
  LookupResult found = lookup->Take();
  EXPECT_FALSE(found.addresses.empty());
  return found.addresses.empty() ? SocketAddress() : found.addresses[0];
}

auto StopAtIdle(int n) {
  return [n](HttpClient& client, RecordingEvents& events) {
    events.on_idle = [&client, n](int idle) {
      if (idle == n) client.Disconnect();
    };
  };
}

TEST(HttpLookup, AHangingLookupKeepsIdleEventsFlowingAndStopLeavesIt) {
  FetchOutcome o = FetchWith("http://slow.example/", StopAtIdle(3), HttpLimits(),
                             [](const std::string&, int) { return std::make_unique<HangingLookup>(); });
  // Disconnect during the lookup makes Get end with Not Connected, and the count stays at 3: no
  // idle event follows it.
  EXPECT_EQ(o.error, "Not Connected");
  EXPECT_EQ(o.idles, 3);
}

// An empty address list with error 11001 must reach the caller as the same text the unknown-host
// fetch gives.
TEST(HttpLookup, AFailedLookupKeepsTheSystemsErrorText) {
  LookupResult failed;
  failed.error = 11001;
  FetchOutcome o = FetchWith("http://gone.example/", [](HttpClient&, RecordingEvents&) {}, HttpLimits(),
                             Answering(failed));
  EXPECT_EQ(o.error, "Socket Error # 11001\r\nHost not found.");
}

// Dropping a pending lookup returns at once; its thread ends later and frees what it held.
TEST(HttpLookup, AnAbandonedLookupEndsOnItsOwnAndItsResultIsDropped) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  // Watches the gate without owning it: once the lookup's work, which captured gate, is destroyed,
  // this expires.
  std::weak_ptr<Gate> held_by_thread = gate;
  {
    std::unique_ptr<PendingLookup> lookup = LookUpAside([gate] {
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->opened.wait_for(lock, 10s, [&] { return gate->open; });
      return LookupResult{};
    });
    // The work is blocked on the gate, so the wait times out; leaving the block then drops the
    // lookup while its work still runs.
    EXPECT_FALSE(lookup->Wait(20));
  }
  {
    // Opening under the mutex and then notifying lets the work's wait see open and return.
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  gate.reset();
  const auto limit = std::chrono::steady_clock::now() + 5s;
  while (!held_by_thread.expired() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(held_by_thread.expired()) << "the lookup's thread still holds its work";
}

TEST(HttpConnect, AnAddressThatDoesNotAnswerDoesNotHoldUpTheNext) {
  UnansweredPort silent;
  ScriptServer server;
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  // The default limit of 30 s per address: waiting it out would exceed the fetch's 10 s bound.
  FetchOutcome o = FetchWith("http://two.example/", [](HttpClient&, RecordingEvents&) {}, HttpLimits(),
                             Answering({{Loopback(silent.port()), Loopback(server.port())}, 0}));
  // Data from the server and a single request show the second address carried the fetch while the
  // first stayed unanswered.
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.data, "ok");
  EXPECT_EQ(server.Requests().size(), 1u);
}

struct ConnectCase {
  const char* name;
  std::vector<bool> answers;  // per address: refused at once (true) or never answered (false)
  std::string error;
};

class ConnectFailures : public testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailures, TimedOutOnlyWhenEveryAddressTimedOut) {
  UnansweredPort silent;
  std::vector<SocketAddress> addresses;
  // Each true becomes a loopback port with nothing listening, each false the port that never
  // answers; addresses keep the order of answers.
  for (bool refused : GetParam().answers) addresses.push_back(Loopback(refused ? ClosedLoopbackPort() : silent.port()));
  HttpLimits limits;
  // 400 ms per address keeps the all-silent case well inside the fetch's 10 s bound.
  limits.connect_timeout_ms = 400;
  FetchOutcome o = FetchWith("http://many.example/", [](HttpClient&, RecordingEvents&) {}, limits,
                             Answering({addresses, 0}));
  EXPECT_EQ(o.error, GetParam().error);
}

const char kTimedOut[] = "Socket Error # 10060\r\nConnection timed out.";
const char kRefused[] = "Socket Error # 10061\r\nConnection refused.";

// A single refusal anywhere in the list makes the error a refusal; only an all-silent list gives
// the timeout.
INSTANTIATE_TEST_SUITE_P(Http, ConnectFailures,
                         testing::Values(ConnectCase{"AllSilent", {false, false}, kTimedOut},
                                         ConnectCase{"RefusedThenSilent", {true, false}, kRefused},
                                         ConnectCase{"SilentThenRefused", {false, true}, kRefused},
                                         ConnectCase{"AllRefused", {true, true}, kRefused}),
                         [](const testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

}  // namespace
