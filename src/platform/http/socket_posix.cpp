// BSD sockets. errno and resolver failures are mapped to the Winsock numbers so that the messages
// match the Windows build.
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/http/socket.h"
#include "platform/http/socket_system.h"

namespace {

int WinsockNumber(int error) {
  switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: case EPIPE: return 10054;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 10022;
  }
}

int ResolverNumber(int error) {
  switch (error) {
    case EAI_NONAME:
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA: return 11004;
#endif
    case EAI_FAMILY: return 10047;
    case EAI_MEMORY: return 10055;
    case EAI_SERVICE: return 10049;
    case EAI_SYSTEM: return WinsockNumber(errno);
    default: return 11003;
  }
}

[[noreturn]] void ThrowErrno() { ThrowSocketError(WinsockNumber(errno)); }

bool Wait(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int n = poll(&p, 1, ms);
  if (n < 0 && errno != EINTR) ThrowErrno();
  return n > 0;
}

}  // namespace

namespace socket_system {

LookupResult LookUp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  LookupResult result;
  if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
    result.error = ResolverNumber(rc);
  } else {
    result.addresses = AddressesOf(found);
    freeaddrinfo(found);
  }
  return result;
}

intptr_t StartConnect(const SocketAddress& address, bool* connected, int* error) {
  int fd = socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
  if (fd < 0) {
    *error = WinsockNumber(errno);
    return Socket::kNone;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  if (connect(fd, sa, static_cast<socklen_t>(address.bytes.size())) == 0) {
    *connected = true;
  } else if (errno != EINPROGRESS) {
    *error = WinsockNumber(errno);
    close(fd);
    return Socket::kNone;
  }
  return fd;
}

std::vector<size_t> WaitConnects(const std::vector<intptr_t>& handles, int ms) {
  std::vector<pollfd> polls;
  for (intptr_t h : handles) polls.push_back({static_cast<int>(h), POLLOUT, 0});
  std::vector<size_t> ended;
  int n = poll(polls.data(), polls.size(), ms);
  if (n < 0 && errno != EINTR) ThrowErrno();
  for (size_t i = 0; n > 0 && i < polls.size(); ++i)
    if (polls[i].revents != 0) ended.push_back(i);
  return ended;
}

int ConnectError(intptr_t handle) {
  int error = 0;
  socklen_t len = sizeof error;
  if (getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &error, &len) != 0) return WinsockNumber(errno);
  return error == 0 ? 0 : WinsockNumber(error);
}

void CloseSocket(intptr_t handle) { close(static_cast<int>(handle)); }

}  // namespace socket_system

ptrdiff_t Socket::Receive(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = recv(static_cast<int>(handle_), buffer, size, 0);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    ThrowErrno();
  }
}

ptrdiff_t Socket::Send(const char* data, size_t size) {
  for (;;) {
    ssize_t n = send(static_cast<int>(handle_), data, size, MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    ThrowErrno();
  }
}

bool Socket::WaitReadable(int ms) { return Wait(static_cast<int>(handle_), POLLIN, ms); }
bool Socket::WaitWritable(int ms) { return Wait(static_cast<int>(handle_), POLLOUT, ms); }
