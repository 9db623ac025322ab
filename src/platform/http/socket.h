#pragma once
// The one place that touches the system's sockets (Winsock on Windows, BSD sockets elsewhere).
// Sockets are non-blocking; every wait is short so the caller can raise its idle event.
// Failures throw Error with the same "Socket Error # " texts on both builds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class Socket {
 public:
  Socket() = default;
  ~Socket() { Close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  Socket& operator=(Socket&& other) noexcept;

  // Resolves host and connects to port within timeout_ms. While waiting it calls tick about every
  // slice; when tick returns false the attempt is abandoned and Connect returns false.
  bool Connect(const std::string& host, int port, int timeout_ms, const std::function<bool()>& tick);

  // Bytes received, 0 at the peer's orderly close, or -1 when nothing is there yet.
  ptrdiff_t Receive(char* buffer, size_t size);
  // Bytes sent, or -1 when the send buffer is full.
  ptrdiff_t Send(const char* data, size_t size);
  // Waits up to ms until the socket can be read (or written); true when it can.
  bool WaitReadable(int ms);
  bool WaitWritable(int ms);

  bool IsOpen() const { return handle_ != kNone; }
  void Close();

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

// The wait slice of Socket::Connect, in milliseconds.
constexpr int kSocketSliceMs = 20;

// "Socket Error # " number CR LF text, with the Winsock number and its fixed text.
std::string SocketErrorMessage(int number);
[[noreturn]] void ThrowSocketError(int number);
