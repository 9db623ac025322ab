/*
 * Plays the scripted server's answers for one client connection, measuring every wait in 25 ms
 * slices of the shared simulated clock. Open connects through the server, SendAll takes the
 * server's whole answer for a request as a queue of steps, and Read hands that queue out step by
 * step: pauses cost simulated time, byte steps advance the clock at the plan's rate, and closes
 * and resets end the connection. Disconnect, called from the idle event, is noticed after each
 * slice. A wait that no limit would ever end throws SimUnboundedWait.
 */
#include "tests/sim/sim_connection.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "platform/http/socket.h"
#include "tests/sim/sim_trace.h"

namespace {

constexpr SimClock::Micros kSlice = 25000;
constexpr SimClock::Micros kConnectTimeout = 30 * SimClock::kSecond;

}  // namespace

// Each slice raises the idle event after the clock moves, so the client may Disconnect there;
// callers check stopped_ right after.
void SimConnection::Wait(SimClock::Micros slice) {
  clock_.Advance(slice);
  if (events_) events_->Idle();
}

void SimConnection::Open(const std::string& host, int port) {
  Close();
  stopped_ = false;
  closed_ = false;
  host_ = host;
  port_ = port;
  if (port < 1 || port > 65535) ThrowSocketError(10049);
  const int failure = server_.Connect(host, port);
  // One failure code costs the whole 30 s connect time-out, any other failure one slice, and a
  // success two slices (50 ms).
  const SimClock::Micros takes = failure == 10060 ? kConnectTimeout : failure ? kSlice : 2 * kSlice;
  // The wait runs in slices so that a Disconnect raised from the idle event ends the connect early
  // with NotConnected.
  for (SimClock::Micros waited = 0; waited < takes; waited += kSlice) {
    Wait(kSlice);
    if (stopped_) throw NotConnected();
  }
  if (failure) ThrowSocketError(failure);
  open_ = true;
  sent_on_reuse_ = false;
}

bool SimConnection::CanReuse(const std::string& host, int port) {
  const bool can = open_ && !stopped_ && !closed_ && host == host_ && port == port_ && answer_.empty();
  // Remembered so that SendAll can tell the server this request went over a kept connection; Open
  // and SendAll clear it.
  sent_on_reuse_ = can;
  return can;
}

void SimConnection::SendAll(const std::string& data) {
  if (stopped_ || !open_) throw NotConnected();
  if (!answer_.empty()) server_.Violation("a request was sent while the last answer was still unread");
  std::vector<SimAction> answer = server_.Answer(data, sent_on_reuse_);
  if (SimTracing()) {
    // Trace only: the Range header, if any, cut at its line end.
    std::string range = data.find("Range: ") != std::string::npos ? data.substr(data.find("Range: "), 30) : "";
    range = range.substr(0, range.find('\r'));
    std::string head = answer.empty() ? "(silence)" : answer[0].kind == SimAction::kPause ? "(pause)" : answer[0].bytes;
    head = head.substr(0, head.find('\r'));
    SimTrace(clock_, "try " + std::to_string(server_.Try()) + " " + data.substr(0, data.find(' ', 4)) + " " + range +
                         (sent_on_reuse_ ? " (kept connection)" : "") + " -> " + head);
  }
  sent_on_reuse_ = false;
  sent_at_ = clock_.Micro();
  // The whole answer is queued at once; taken_ restarts because its first step is new.
  answer_.assign(std::make_move_iterator(answer.begin()), std::make_move_iterator(answer.end()));
  taken_ = 0;
}

void SimConnection::Close() {
  open_ = false;
  answer_.clear();
  taken_ = 0;
}

void SimConnection::Disconnect() {
  stopped_ = true;
  Close();
}

ByteSource::Result SimConnection::Read(char* buffer, size_t size, size_t* got, int pause_ms) {
  *got = 0;
  if (stopped_ || !open_) return Result::kStopped;
  if (closed_) return Result::kClosed;
  // A negative deadline_ means none was set.
  const auto past_deadline = [this] { return deadline_ >= 0 && clock_.Micro() >= deadline_; };
  if (past_deadline()) return Result::kTimedOut;
  SimClock::Micros waited = 0;
  for (;;) {
    if (answer_.empty() || answer_.front().kind == SimAction::kPause) {
      // Nothing more is coming, or not yet.
      SimClock::Micros slice = kSlice;
      // A pause with a negative length never ends on its own; a finite one is spent a slice at a
      // time, so a 60000 µs pause takes slices of 25000, 25000 and 10000 µs before it is dropped.
      if (!answer_.empty() && answer_.front().micros >= 0) {
        slice = std::min(slice, answer_.front().micros);
        answer_.front().micros -= slice;
        if (answer_.front().micros == 0) answer_.pop_front();
      }
      Wait(slice);
      waited += slice;
      if (stopped_ || !open_) return Result::kStopped;
      // With pause_ms 100 the read gives up after the fifth slice, when 125000 µs exceed 100000;
      // after four slices the wait equals the limit and goes on.
      if ((pause_ms >= 0 && waited > SimClock::Micros(pause_ms) * 1000) || past_deadline()) return Result::kTimedOut;
      // With no pause limit, a try after the first may wait at most kRetryAnswerWait for its
      // answer.
      if (pause_ms < 0 && server_.Try() > 1 && waited > kRetryAnswerWait)
        throw SimUnboundedWait{"try " + std::to_string(server_.Try()) + " waited " +
                               std::to_string(waited / SimClock::kSecond) +
                               " s for an answer that never came, with no limit"};
      if (waited > kLongestWait)
        throw SimUnboundedWait{"a read waited " + std::to_string(waited / SimClock::kSecond) + " s with no limit"};
      continue;
    }
    SimAction& next = answer_.front();
    switch (next.kind) {
      case SimAction::kClose:
        answer_.pop_front();
        closed_ = true;
        return Result::kClosed;
      case SimAction::kReset:
        Close();
        ThrowSocketError(10054);
      case SimAction::kPause:
        break;
      case SimAction::kBytes: {
        // A head that trickles in is bounded as a whole on a later try, not by its pauses alone.
        if (next.head && server_.Try() > 1 && clock_.Micro() - sent_at_ > kRetryAnswerWait)
          throw SimUnboundedWait{"try " + std::to_string(server_.Try()) + " still read its head " +
                                 std::to_string((clock_.Micro() - sent_at_) / SimClock::kSecond) +
                                 " s after its request, with no limit"};
        if (before_delivery) before_delivery();
        // A read takes no more than the buffer, the rest of this step and the plan's piece size,
        // with a piece of at least one byte.
        const size_t piece = static_cast<size_t>(std::max<int64_t>(1, server_.Plan().piece));
        const size_t n = std::min({size, next.Size() - taken_, piece});
        // A step with a version takes its bytes from that version of the file at its offset;
        // otherwise it carries its own bytes.
        const char* from = next.version >= 0
                               ? server_.Plan().versions[static_cast<size_t>(next.version)].bytes.data() + next.offset
                               : next.bytes.data();
        std::memcpy(buffer, from + taken_, n);
        server_.Served(next.version, next.offset + static_cast<int64_t>(taken_), n);
        // Delivery costs time at the plan's rate, at least 1 µs: 1000 bytes at 100000 bytes a
        // second advance the clock by 10000 µs.
        clock_.Advance(std::max<SimClock::Micros>(
            1, static_cast<SimClock::Micros>(n) * SimClock::kSecond / std::max<int64_t>(1, server_.Plan().rate)));
        taken_ += n;
        if (taken_ == next.Size()) {
          answer_.pop_front();
          taken_ = 0;
        }
        *got = n;
        return Result::kData;
      }
    }
  }
}
