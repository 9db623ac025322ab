#pragma once
// The client's connection in the simulation: it plays the scripted server's answers on the
// simulation's clock, raising the idle event every 25 ms of simulated waiting as the real one
// does. A wait that nothing would ever end is cut short and reported (SimUnboundedWait).
#include <deque>
#include <functional>
#include <string>

#include "platform/http/http_connection.h"
#include "tests/sim/sim_clock.h"
#include "tests/sim/sim_server.h"

// Thrown through the job when it waits past every bound; not an Error, so nothing takes it for
// a failure of the fetch.
struct SimUnboundedWait {
  std::string what;
};
// Thrown through the job when the scenario ends the program in the middle of the transfer.
struct SimCrash {};

class SimConnection final : public Connection {
 public:
  // A wait for an answer of a try after the first may last this long (the stall limit of a body,
  // with room); a wait of any kind at most kLongestWait.
  static constexpr SimClock::Micros kRetryAnswerWait = 75 * SimClock::kSecond;
  static constexpr SimClock::Micros kLongestWait = 20 * 60 * SimClock::kSecond;

  SimConnection(SimServer& server, SimClock& clock) : server_(server), clock_(clock) {}

  // Runs before a delivery; it may throw SimCrash.
  std::function<void()> before_delivery;

  void SetEvents(HttpEvents* events) override { events_ = events; }
  void Open(const std::string& host, int port) override;
  bool CanReuse(const std::string& host, int port) override;
  void SendAll(const std::string& data) override;
  void Close() override;
  void Disconnect() override;
  void SetReadDeadline(int ms) override { deadline_ = ms < 0 ? -1 : clock_.Micro() + SimClock::Micros(ms) * 1000; }
  Result Read(char* buffer, size_t size, size_t* got, int pause_ms) override;
  bool Stopped() const override { return stopped_; }

 private:
  // One slice of simulated waiting, with its idle event.
  void Wait(SimClock::Micros slice);

  SimServer& server_;
  SimClock& clock_;
  HttpEvents* events_ = nullptr;
  std::deque<SimAction> answer_;
  size_t taken_ = 0;  // bytes of the first step delivered already
  std::string host_;
  int port_ = 0;
  bool open_ = false;
  bool stopped_ = false;
  bool closed_ = false;
  bool sent_on_reuse_ = false;
  SimClock::Micros deadline_ = -1;  // reads end timed out from then on; -1: no deadline
  SimClock::Micros sent_at_ = 0;    // when the last request was sent
};
