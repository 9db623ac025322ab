// Winsock. The texts come from our own table (not FormatMessage) so both builds say the same.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

#include "platform/http/socket.h"

namespace {

void StartWinsock() {
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) ThrowSocketError(started);
}

[[noreturn]] void ThrowLast() { ThrowSocketError(WSAGetLastError()); }

SOCKET Handle(intptr_t h) { return static_cast<SOCKET>(h); }

// select: readable/writable, or (for a connect) failed; true when any.
bool Wait(SOCKET s, bool write, int ms) {
  fd_set set, failed;
  FD_ZERO(&set);
  FD_ZERO(&failed);
  FD_SET(s, &set);
  FD_SET(s, &failed);
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  int n = select(0, write ? nullptr : &set, write ? &set : nullptr, &failed, &tv);
  if (n == SOCKET_ERROR) ThrowLast();
  return n > 0;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

void Socket::Close() {
  if (handle_ != kNone) closesocket(Handle(handle_));
  handle_ = kNone;
}

bool Socket::Connect(const std::string& host, int port, int timeout_ms,
                     const std::function<bool()>& tick) {
  Close();
  StartWinsock();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) ThrowSocketError(rc);
  struct Release {
    addrinfo* list;
    ~Release() { freeaddrinfo(list); }
  } release{found};

  int last_error = WSAECONNREFUSED;
  for (addrinfo* a = found; a; a = a->ai_next) {
    SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) {
      last_error = WSAGetLastError();
      continue;
    }
    handle_ = static_cast<intptr_t>(s);
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) return true;
    int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      last_error = error;
      Close();
      continue;
    }
    for (;;) {
      if (Wait(s, true, kSocketSliceMs)) break;
      if (!tick()) {
        Close();
        return false;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        Close();
        ThrowSocketError(WSAETIMEDOUT);
      }
    }
    error = 0;
    int len = sizeof error;
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
    if (error == 0) return true;
    last_error = error;
    Close();
  }
  ThrowSocketError(last_error);
}

ptrdiff_t Socket::Receive(char* buffer, size_t size) {
  int n = recv(Handle(handle_), buffer, static_cast<int>(size > 1 << 30 ? 1 << 30 : size), 0);
  if (n >= 0) return n;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return -1;
  ThrowLast();
}

ptrdiff_t Socket::Send(const char* data, size_t size) {
  int n = send(Handle(handle_), data, static_cast<int>(size > 1 << 30 ? 1 << 30 : size), 0);
  if (n >= 0) return n;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return -1;
  ThrowLast();
}

bool Socket::WaitReadable(int ms) { return Wait(Handle(handle_), false, ms); }
bool Socket::WaitWritable(int ms) { return Wait(Handle(handle_), true, ms); }
