#pragma once
// One connection of the client: a socket to a host and port, read and written with short waits
// that raise the idle event, and the disconnect that a stop makes. The client is handed it as a
// Connection, so that a scripted one can play whole exchanges on a clock of its own.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/http_client.h"
#include "platform/http/http_limits.h"
#include "platform/http/http_response.h"
#include "platform/http/socket.h"

// What the client needs of its connection. Every wait of the client happens inside Open,
// SendAll and Read, which raise the idle event at least every 50 ms while they wait.
class Connection : public ByteSource {
 public:
  virtual ~Connection() = default;
  virtual void SetEvents(HttpEvents* events) = 0;
  // Connects to port of host (closing what was open). Throws SocketError with the system's
  // number, Error for another failure, or NotConnected after a stop.
  virtual void Open(const std::string& host, int port) = 0;
  // True when the connection is open to host:port and nothing unasked has arrived on it.
  virtual bool CanReuse(const std::string& host, int port) = 0;
  // Sends all of data. Throws as Open.
  virtual void SendAll(const std::string& data) = 0;
  virtual void Close() = 0;
  // Closes at once; what the client is doing then sees Stopped().
  virtual void Disconnect() = 0;
  // Reads end with kTimedOut once ms have passed from now, however their bytes trickle in; a
  // negative ms lifts the limit. What bounds a whole answer's head, not only each pause in it.
  virtual void SetReadDeadline(int ms) = 0;
};

class HttpConnection final : public Connection {
 public:
  // resolve looks names up beside the waiting client (SystemLookup when empty).
  HttpConnection(int connect_timeout_ms, Resolver resolve);

  void SetEvents(HttpEvents* events) override { events_ = events; }

  // Looks host up and connects to port on one of its addresses, raising idle events while it
  // waits.
  void Open(const std::string& host, int port) override;
  bool CanReuse(const std::string& host, int port) override;
  void SendAll(const std::string& data) override;
  void Close() override { socket_.Close(); }
  void Disconnect() override;
  void SetReadDeadline(int ms) override;

  Result Read(char* buffer, size_t size, size_t* got, int pause_ms) override;
  bool Stopped() const override { return stopped_; }

 private:
  // Raises the idle event when one is due.
  void Idle(bool waited);

  int connect_timeout_ms_;
  Resolver resolve_;
  HttpEvents* events_ = nullptr;
  Socket socket_;
  std::string host_;
  int port_ = 0;
  bool stopped_ = false;
  bool closed_ = false;  // the peer's orderly close was seen
  std::chrono::steady_clock::time_point last_idle_{};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

// A client on the given connection (the simulation's and the fuzzer's scripted ones).
std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits, std::unique_ptr<Connection> connection);
