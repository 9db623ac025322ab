// Winsock. The texts come from our own table (not FormatMessage) so both builds say the same.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/http/socket.h"
#include "platform/http/socket_system.h"

namespace {

// WSAStartup runs once per process, on the first call, and its result is kept. Every later call
// returns that same result, so a failed start is never retried, and each later lookup and connect
// reports that start's error. The static's initialization is thread-safe, which matters because
// lookups run on their own threads.
int StartWinsock() {
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  return started;
}

// Winsock calls only signal failure. The number comes from WSAGetLastError, which must be read
// before another Winsock call replaces it.
[[noreturn]] void ThrowLast() { ThrowSocketError(WSAGetLastError()); }

SOCKET Handle(intptr_t h) { return static_cast<SOCKET>(h); }

// select: readable/writable, or (for a connect) failed; true when any.
bool Wait(SOCKET s, bool write, int ms) {
  fd_set set, failed;
  FD_ZERO(&set);
  FD_ZERO(&failed);
  FD_SET(s, &set);
  FD_SET(s, &failed);
  // Example: ms = 1500 gives 1 second and 500000 microseconds.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  // Winsock ignores select's first argument. The except set is where a failed non-blocking connect
  // shows up.
  int n = select(0, write ? nullptr : &set, write ? &set : nullptr, &failed, &tv);
  if (n == SOCKET_ERROR) ThrowLast();
  return n > 0;
}

}  // namespace

namespace socket_system {

LookupResult LookUp(const std::string& host, int port) {
  LookupResult result;
  // A failed WSAStartup becomes the lookup's error, with no addresses.
  if ((result.error = StartWinsock()) != 0) return result;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  // The lookup's own return is the Winsock number (WSAHOST_NOT_FOUND ...).
  if ((result.error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) == 0) {
    result.addresses = AddressesOf(found);
    freeaddrinfo(found);
  }
  return result;
}

intptr_t StartConnect(const SocketAddress& address, bool* connected, int* error) {
  if ((*error = StartWinsock()) != 0) return Socket::kNone;
  SOCKET s = socket(address.family, address.socktype, address.protocol);
  if (s == INVALID_SOCKET) {
    *error = WSAGetLastError();
    return Socket::kNone;
  }
  u_long on = 1;
  // FIONBIO makes the socket non-blocking, so connect returns WSAEWOULDBLOCK while the connect is
  // under way.
  ioctlsocket(s, FIONBIO, &on);
  BOOL one = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  // On the pending path *error briefly holds WSAEWOULDBLOCK; it is set back to 0 before the handle
  // is returned.
  if (connect(s, sa, static_cast<int>(address.bytes.size())) == 0) {
    *connected = true;
  } else if ((*error = WSAGetLastError()) != WSAEWOULDBLOCK) {
    closesocket(s);
    return Socket::kNone;
  }
  *error = 0;
  return static_cast<intptr_t>(s);
}

std::vector<size_t> WaitConnects(const std::vector<intptr_t>& handles, int ms) {
  // A connect that ends shows as writable; one that fails, as failed.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  for (intptr_t h : handles) {
    FD_SET(Handle(h), &writable);
    FD_SET(Handle(h), &failed);
  }
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  std::vector<size_t> ended;
  // select rewrites both sets to hold only the sockets that are ready, so FD_ISSET afterwards
  // tells which connects ended.
  if (select(0, nullptr, &writable, &failed, &tv) == SOCKET_ERROR) ThrowLast();
  for (size_t i = 0; i < handles.size(); ++i)
    if (FD_ISSET(Handle(handles[i]), &writable) || FD_ISSET(Handle(handles[i]), &failed)) ended.push_back(i);
  return ended;
}

int ConnectError(intptr_t handle) {
  int error = 0;
  int len = sizeof error;
  if (getsockopt(Handle(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) != 0)
    return WSAGetLastError();
  // On Winsock, SO_ERROR is already a Winsock number, so it needs no mapping as on POSIX.
  return error;
}

void CloseSocket(intptr_t handle) { closesocket(Handle(handle)); }

}  // namespace socket_system

ptrdiff_t Socket::Receive(char* buffer, size_t size) {
  // The length is capped at 2^30 because recv takes an int. A larger buffer is just filled over
  // several calls. The result is -1 when nothing is ready.
  int n = recv(Handle(handle_), buffer, static_cast<int>(size > 1 << 30 ? 1 << 30 : size), 0);
  if (n >= 0) return n;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return -1;
  ThrowLast();
}

ptrdiff_t Socket::Send(const char* data, size_t size) {
  // Same cap as Receive, so the caller must loop on a partial count.
  int n = send(Handle(handle_), data, static_cast<int>(size > 1 << 30 ? 1 << 30 : size), 0);
  if (n >= 0) return n;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return -1;
  ThrowLast();
}

bool Socket::WaitReadable(int ms) { return Wait(Handle(handle_), false, ms); }
bool Socket::WaitWritable(int ms) { return Wait(Handle(handle_), true, ms); }
