#pragma once
// The one place that touches the system's sockets (Winsock on Windows, BSD sockets elsewhere).
// Sockets are non-blocking; every wait is short so the caller can raise its idle event.
// Failures throw Error with the same "Socket Error # " texts on both builds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"

// One address a name stands for, as the system's lookup gave it.
struct SocketAddress {
  int family = 0;
  int socktype = 0;
  int protocol = 0;
  std::string bytes;  // the system's sockaddr
};

struct LookupResult {
  std::vector<SocketAddress> addresses;
  int error = 0;  // the Winsock number of a failed lookup ("Socket Error # 11001" ...)
};

// A name lookup that runs beside its caller, who polls it. Dropping it abandons the lookup: its
// late result is thrown away.
class PendingLookup {
 public:
  virtual ~PendingLookup() = default;
  // Waits up to ms; true once the lookup has ended.
  virtual bool Wait(int ms) = 0;
  // The outcome, once Wait has said it ended.
  virtual LookupResult Take() = 0;
};

using Resolver = std::function<std::unique_ptr<PendingLookup>(const std::string& host, int port)>;

// Runs look_up on a thread of its own. The thread touches nothing but what it shares with the
// pending lookup, so it may end after it (or be ended with the program) without harm.
std::unique_ptr<PendingLookup> LookUpAside(std::function<LookupResult()> look_up);
// The system's resolver, run aside.
std::unique_ptr<PendingLookup> SystemLookup(const std::string& host, int port);

class Socket {
 public:
  Socket() = default;
  ~Socket() { Close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  Socket& operator=(Socket&& other) noexcept;

  // Connects to the first of addresses that answers. Each address has timeout_ms of its own; one
  // that has not connected after stagger_ms no longer holds up the next, which is then tried
  // beside it (RFC 8305); the first to connect wins and the others are closed. While waiting it
  // calls tick about every slice; when tick returns false every attempt is abandoned and Connect
  // returns false. Throws the last error, or "Connection timed out" when every address timed out.
  bool Connect(const std::vector<SocketAddress>& addresses, int timeout_ms, int stagger_ms,
               const std::function<bool()>& tick);

  // Bytes received, 0 at the peer's orderly close, or -1 when nothing is there yet.
  ptrdiff_t Receive(char* buffer, size_t size);
  // Bytes sent, or -1 when the send buffer is full.
  ptrdiff_t Send(const char* data, size_t size);
  // Waits up to ms until the socket can be read (or written); true when it can.
  bool WaitReadable(int ms);
  bool WaitWritable(int ms);

  bool IsOpen() const { return handle_ != kNone; }
  void Close();

  static constexpr intptr_t kNone = -1;

 private:
  intptr_t handle_ = kNone;
};

// The wait slice of Socket::Connect, in milliseconds.
constexpr int kSocketSliceMs = 20;
// How long a connect attempt holds up the next address (RFC 8305 suggests 250 ms).
constexpr int kConnectStaggerMs = 250;

// A failure the system's sockets reported; its text is SocketErrorMessage(number).
class SocketError : public Error {
 public:
  explicit SocketError(int number);
  int number() const { return number_; }

 private:
  int number_;
};

// "Socket Error # " number CR LF text, with the Winsock number and its fixed text.
std::string SocketErrorMessage(int number);
[[noreturn]] void ThrowSocketError(int number);
