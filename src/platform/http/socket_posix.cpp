// BSD sockets. errno and resolver failures are mapped to the Winsock numbers so that the messages
// match the Windows build.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/http/socket.h"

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

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

void Socket::Close() {
  if (handle_ != kNone) close(static_cast<int>(handle_));
  handle_ = kNone;
}

bool Socket::Connect(const std::string& host, int port, int timeout_ms,
                     const std::function<bool()>& tick) {
  Close();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) ThrowSocketError(ResolverNumber(rc));
  struct Release {
    addrinfo* list;
    ~Release() { freeaddrinfo(list); }
  } release{found};

  int last_error = 10061;
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last_error = WinsockNumber(errno);
      continue;
    }
    handle_ = fd;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) {
      last_error = WinsockNumber(errno);
      Close();
      continue;
    }
    for (;;) {
      if (Wait(fd, POLLOUT, kSocketSliceMs)) break;
      if (!tick()) {
        Close();
        return false;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        Close();
        ThrowSocketError(10060);
      }
    }
    int error = 0;
    socklen_t len = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error == 0) return true;
    last_error = WinsockNumber(error);
    Close();
  }
  ThrowSocketError(last_error);
}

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
