#pragma once
// What each system gives the portable socket code: socket_posix.cpp and socket_win.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/socket.h"

namespace socket_system {

// The addresses of the system's lookup list (its addrinfo type comes from the system's headers).
template <typename AddrInfo>
std::vector<SocketAddress> AddressesOf(const AddrInfo* list) {
  std::vector<SocketAddress> addresses;
  for (const AddrInfo* a = list; a; a = a->ai_next)
    addresses.push_back({a->ai_family, a->ai_socktype, a->ai_protocol,
                         std::string(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen)});
  return addresses;
}

// The system's blocking lookup of host, for port, as TCP addresses.
LookupResult LookUp(const std::string& host, int port);
// A non-blocking socket whose connect to address has begun (*connected: it is already done), or
// Socket::kNone with the Winsock number in *error.
intptr_t StartConnect(const SocketAddress& address, bool* connected, int* error);
// Waits up to ms for any of handles to end its connect; the positions of those that did.
std::vector<size_t> WaitConnects(const std::vector<intptr_t>& handles, int ms);
// The outcome of an ended connect: 0, or the Winsock number.
int ConnectError(intptr_t handle);
void CloseSocket(intptr_t handle);

}  // namespace socket_system
