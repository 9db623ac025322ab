#include "platform/http/http_connection.h"

#include "platform/error.h"
#include "platform/http/socket_error_numbers.h"

namespace {
// An idle event at most this far apart while waiting (well within the promised 50 ms).
constexpr auto kIdleEvery = std::chrono::milliseconds(25);
}  // namespace

void HttpConnection::Idle(bool waited) {
  auto now = std::chrono::steady_clock::now();
  if (!waited && now - last_idle_ < kIdleEvery) return;
  last_idle_ = now;
  if (events_) events_->Idle();
}

HttpConnection::HttpConnection(int connect_timeout_ms, Resolver resolve)
    : connect_timeout_ms_(connect_timeout_ms), resolve_(resolve ? std::move(resolve) : Resolver(SystemLookup)) {}

void HttpConnection::Open(const std::string& host, int port) {
  socket_.Close();
  stopped_ = false;
  closed_ = false;
  host_ = host;
  port_ = port;
  // Ports outside 1 to 65535 cannot be connected to; say so the same way on both builds.
  if (port < 1 || port > 65535) ThrowSocketError(wsa::kAddrNotAvail);
  LookupResult found;
  {
    // The lookup runs aside, so the window answers and Stop acts however long it takes; after a
    // stop it is simply left behind.
    std::unique_ptr<PendingLookup> lookup = resolve_(host, port);
    while (!lookup->Wait(kSocketSliceMs)) {
      Idle(true);
      if (stopped_) throw NotConnected();
    }
    found = lookup->Take();
  }
  if (found.error != 0) ThrowSocketError(found.error);
  bool done = socket_.Connect(found.addresses, connect_timeout_ms_, kConnectStaggerMs, [this] {
    Idle(true);
    return !stopped_;
  });
  if (!done || stopped_) {
    socket_.Close();
    throw NotConnected();
  }
}

bool HttpConnection::CanReuse(const std::string& host, int port) {
  if (!socket_.IsOpen() || stopped_ || closed_ || host != host_ || port != port_) return false;
  // Anything readable now (a close, or bytes nobody asked for) makes the connection unusable.
  return !socket_.WaitReadable(0);
}

void HttpConnection::SendAll(const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    if (stopped_ || !socket_.IsOpen()) throw NotConnected();
    ptrdiff_t n = socket_.Send(data.data() + sent, data.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    Idle(false);
    if (stopped_) throw NotConnected();
    if (!socket_.WaitWritable(kSocketSliceMs)) Idle(true);
  }
}

void HttpConnection::Disconnect() {
  stopped_ = true;
  socket_.Close();
}

void HttpConnection::SetReadDeadline(int ms) {
  if (ms < 0)
    deadline_.reset();
  else
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

ByteSource::Result HttpConnection::Read(char* buffer, size_t size, size_t* got, int pause_ms) {
  *got = 0;
  if (stopped_ || !socket_.IsOpen()) return Result::kStopped;
  if (closed_) return Result::kClosed;
  const auto start = std::chrono::steady_clock::now();
  // Looked at before every read, so a byte at a time cannot carry a head past it.
  if (deadline_ && start >= *deadline_) return Result::kTimedOut;
  for (;;) {
    ptrdiff_t n = socket_.Receive(buffer, size);
    if (n > 0) {
      *got = static_cast<size_t>(n);
      return Result::kData;
    }
    if (n == 0) {
      closed_ = true;
      return Result::kClosed;
    }
    Idle(false);
    if (stopped_ || !socket_.IsOpen()) return Result::kStopped;
    if (!socket_.WaitReadable(kSocketSliceMs)) {
      Idle(true);
      if (stopped_ || !socket_.IsOpen()) return Result::kStopped;
      const auto now = std::chrono::steady_clock::now();
      if ((pause_ms >= 0 && now - start > std::chrono::milliseconds(pause_ms)) || (deadline_ && now >= *deadline_))
        return Result::kTimedOut;
    }
  }
}
