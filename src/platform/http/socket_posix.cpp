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
#include "platform/http/socket_error_numbers.h"
#include "platform/http/socket_system.h"

namespace {

// Maps an errno value to its Winsock counterpart. Several POSIX codes share one number (EPERM with
// EACCES, ENFILE with EMFILE, EPIPE with ECONNRESET, ENOMEM with ENOBUFS). Anything not listed is
// reported as kInval.
int WinsockNumber(int error) {
  switch (error) {
    case EINTR: return wsa::kIntr;
    case EBADF: return wsa::kBadF;
    case EACCES: case EPERM: return wsa::kAcces;
    case EFAULT: return wsa::kFault;
    case EINVAL: return wsa::kInval;
    case EMFILE: case ENFILE: return wsa::kMFile;
    case EAGAIN: return wsa::kWouldBlock;
    case EINPROGRESS: return wsa::kInProgress;
    case EALREADY: return wsa::kAlready;
    case ENOTSOCK: return wsa::kNotSock;
    case EDESTADDRREQ: return wsa::kDestAddrReq;
    case EMSGSIZE: return wsa::kMsgSize;
    case EPROTOTYPE: return wsa::kProtoType;
    case ENOPROTOOPT: return wsa::kNoProtoOpt;
    case EPROTONOSUPPORT: return wsa::kProtoNoSupport;
    case ESOCKTNOSUPPORT: return wsa::kSockTNoSupport;
    case EOPNOTSUPP: return wsa::kOpNotSupp;
    case EPFNOSUPPORT: return wsa::kPfNoSupport;
    case EAFNOSUPPORT: return wsa::kAfNoSupport;
    case EADDRINUSE: return wsa::kAddrInUse;
    case EADDRNOTAVAIL: return wsa::kAddrNotAvail;
    case ENETDOWN: return wsa::kNetDown;
    case ENETUNREACH: return wsa::kNetUnreach;
    case ENETRESET: return wsa::kNetReset;
    case ECONNABORTED: return wsa::kConnAborted;
    case ECONNRESET: case EPIPE: return wsa::kConnReset;
    case ENOBUFS: case ENOMEM: return wsa::kNoBufs;
    case EISCONN: return wsa::kIsConn;
    case ENOTCONN: return wsa::kNotConn;
    case ESHUTDOWN: return wsa::kShutdown;
    case ETIMEDOUT: return wsa::kTimedOut;
    case ECONNREFUSED: return wsa::kConnRefused;
    case EHOSTDOWN: return wsa::kHostDown;
    case EHOSTUNREACH: return wsa::kHostUnreach;
    default: return wsa::kInval;
  }
}

// getaddrinfo's codes are a space apart from errno. EAI_SYSTEM means the real cause is in errno,
// which is read here, so this must run before any other call can change errno. Codes not listed
// become kNoRecovery.
int ResolverNumber(int error) {
  switch (error) {
    // EAI_ADDRFAMILY and EAI_NODATA exist only on some systems, hence the guards. Where
    // EAI_ADDRFAMILY exists, a name with no address of the asked family counts as not found.
    case EAI_NONAME:
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return wsa::kHostNotFound;
    case EAI_AGAIN: return wsa::kTryAgain;
    case EAI_FAIL: return wsa::kNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA: return wsa::kNoData;
#endif
    case EAI_FAMILY: return wsa::kAfNoSupport;
    case EAI_MEMORY: return wsa::kNoBufs;
    case EAI_SERVICE: return wsa::kAddrNotAvail;
    case EAI_SYSTEM: return WinsockNumber(errno);
    default: return wsa::kNoRecovery;
  }
}

[[noreturn]] void ThrowErrno() { ThrowSocketError(WinsockNumber(errno)); }

// An interrupted poll (EINTR) returns false, the same as a time-out, rather than throwing, so the
// caller simply waits again.
bool Wait(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int n = poll(&p, 1, ms);
  if (n < 0 && errno != EINTR) ThrowErrno();
  return n > 0;
}

}  // namespace

namespace socket_system {

// No family is forced, so the list can hold both IPv4 and IPv6 addresses, in the resolver's order.
// The port goes in as a decimal service string.
LookupResult LookUp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  LookupResult result;
  // A nonzero return is a resolver code. The list is freed only on success, after AddressesOf has
  // copied each entry out of it.
  if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
    result.error = ResolverNumber(rc);
  } else {
    result.addresses = AddressesOf(found);
    freeaddrinfo(found);
  }
  return result;
}

// SOCK_CLOEXEC keeps the descriptor from passing to child processes.
intptr_t StartConnect(const SocketAddress& address, bool* connected, int* error) {
  int fd = socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
  if (fd < 0) {
    *error = WinsockNumber(errno);
    return Socket::kNone;
  }
  // Non-blocking before connect, so connect returns at once with EINPROGRESS while the handshake
  // goes on. That case returns the descriptor with *connected left false.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int one = 1;
  // TCP_NODELAY stops small writes from being held back and merged. Failures of these option calls
  // are ignored.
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

// Positions in the returned list index into handles. poll sets error and hang-up bits in revents
// even though only POLLOUT is asked for, so a failed connect also shows as ended. An EINTR gives
// an empty list.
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

// SO_ERROR holds the outcome of the finished connect: 0 on success, otherwise an errno value that
// is mapped here.
int ConnectError(intptr_t handle) {
  int error = 0;
  socklen_t len = sizeof error;
  if (getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &error, &len) != 0) return WinsockNumber(errno);
  return error == 0 ? 0 : WinsockNumber(error);
}

void CloseSocket(intptr_t handle) { close(static_cast<int>(handle)); }

}  // namespace socket_system

// Returns the byte count (0 when the peer has closed), or -1 when nothing is ready on the
// non-blocking socket. Interrupted calls are retried.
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
    // MSG_NOSIGNAL keeps a write to a closed peer from raising SIGPIPE. The EPIPE error that comes
    // instead maps to kConnReset.
    ssize_t n = send(static_cast<int>(handle_), data, size, MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    ThrowErrno();
  }
}

bool Socket::WaitReadable(int ms) { return Wait(static_cast<int>(handle_), POLLIN, ms); }
bool Socket::WaitWritable(int ms) { return Wait(static_cast<int>(handle_), POLLOUT, ms); }
