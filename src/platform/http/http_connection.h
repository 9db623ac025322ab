#pragma once
// One connection of the client: a socket to a host and port, read and written with short waits
// that raise the idle event, and the disconnect that a stop makes.
#include <chrono>
#include <string>

#include "platform/http/http_client.h"
#include "platform/http/http_response.h"
#include "platform/http/socket.h"

class HttpConnection : public ByteSource {
 public:
  // resolve looks names up beside the waiting client (SystemLookup when empty).
  HttpConnection(int connect_timeout_ms, Resolver resolve);

  void SetEvents(HttpEvents* events) { events_ = events; }

  // Looks host up and connects to port on one of its addresses, raising idle events while it
  // waits. Throws Error with the socket error, or NotConnected after a stop.
  void Open(const std::string& host, int port);
  // True when the connection is open to host:port and nothing unasked has arrived on it.
  bool CanReuse(const std::string& host, int port);
  // Sends all of data. Throws as Open.
  void SendAll(const std::string& data);
  void Close() { socket_.Close(); }
  bool IsOpen() const { return socket_.IsOpen(); }
  // Closes at once; what the client is doing then sees Stopped().
  void Disconnect();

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
};
