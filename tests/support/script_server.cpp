/*
 * Runs a loopback TCP server for tests. An acceptor thread gives each accepted connection a copy
 * of the next queued Script and plays it on its own thread through Shared::Play. The test thread
 * and these threads share one Shared object (mutex, condition variable, scripts, recorded request
 * heads and counters), which every thread keeps alive through a shared_ptr capture. Reads poll in
 * 20 ms steps and pauses wait on the condition variable, so the stopping flag set by the
 * destructor ends them promptly; the destructor then joins the acceptor before the connection
 * threads. A script is copied when its connection is accepted, so it must be complete before the
 * client connects.
 */
#include "script_server.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using sock_t = SOCKET;
// The value socket() and accept() return on failure on this platform.
static const sock_t kNoSocket = INVALID_SOCKET;
static void CloseSock(sock_t s) { closesocket(s); }
static void StartSockets() {
  // The function-local static runs WSAStartup only once per process, however many servers are
  // made; its result is not checked.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using sock_t = int;
static const sock_t kNoSocket = -1;
static void CloseSock(sock_t s) { close(s); }
static void StartSockets() {}
#endif

namespace {

// Binding port 0 lets the system choose a free port, which getsockname then reads back into *port.
// On failure the socket is closed and std::runtime_error is thrown.
sock_t ListenLoopback(int backlog, int* port) {
  StartSockets();
  sock_t s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNoSocket) throw std::runtime_error("script server: socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0) {
    CloseSock(s);
    throw std::runtime_error("script server: bind/listen");
  }
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return s;
}

// Waits until s is readable or ms have passed.
bool Readable(sock_t s, int ms) {
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // The milliseconds are split into seconds and microseconds, e.g. 1500 becomes {1, 500000};
  // Windows ignores select's first argument.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &tv) > 0;
#else
  pollfd p{s, POLLIN, 0};
  // poll returns 0 on timeout and a negative value on error; only a positive count means the
  // socket is ready.
  return poll(&p, 1, ms) > 0;
#endif
}

// A client that hangs up mid-answer (as one refusing a body does) must not end the test program.
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// Loops over partial sends, passing at most 65536 bytes per call so the count fits send's int.
// Returns false as soon as send reports 0 or an error; bytes already sent stay sent.
bool SendAll(sock_t s, const char* data, size_t size) {
  while (size > 0) {
    int n = send(s, data, static_cast<int>(size < 65536 ? size : 65536), kSendFlags);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct ScriptServer::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  // scripts is the queue filled by Connection(), and next_script is the index of the first one not
  // yet handed out.
  std::vector<Script> scripts;
  size_t next_script = 0;
  std::vector<std::string> requests;
  // accepted counts every accepted connection, including unscripted ones closed at once; running
  // counts connections still playing.
  int accepted = 0;
  int running = 0;
  // Atomic because the loops read it without the mutex. It is written under the mutex so that
  // Sleep's predicate cannot miss the change.
  std::atomic<bool> stopping{false};
  sock_t listener = kNoSocket;
  std::vector<std::thread> connections;

  // Sleeps ms unless the server stops first.
  void Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
  }

  void Play(sock_t s, Script script) {
    std::string pending;  // bytes received but not yet part of a recorded request
    bool closed = false;
    bool reset = false;
    // Checks the buffered bytes before reading, so a second request head already received is
    // recorded without waiting. Only the head up to and including the blank line is recorded; e.g.
    // with "GET / HTTP/1.1\r\n\r\nBODY" buffered, "BODY" stays pending. Returns false on stop, on
    // peer close or on error.
    auto read_request = [&]() -> bool {
      for (;;) {
        size_t end = pending.find("\r\n\r\n");
        if (end != std::string::npos) {
          std::lock_guard<std::mutex> lock(mutex);
          requests.push_back(pending.substr(0, end + 4));
          pending.erase(0, end + 4);
          changed.notify_all();
          return true;
        }
        if (stopping) return false;
        if (!Readable(s, 20)) continue;
        char buf[4096];
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0) return false;
        pending.append(buf, static_cast<size_t>(n));
      }
    };
    // Steps run in order and stop at the first failed send, read or close step, or when the server
    // stops.
    for (const Script::Step& step : script.steps) {
      if (stopping || closed) break;
      switch (step.kind) {
        case Script::Step::kRequest:
          if (!read_request()) closed = true;
          break;
        case Script::Step::kSend:
          if (!SendAll(s, step.bytes.data(), step.bytes.size())) closed = true;
          break;
        case Script::Step::kTrickle:
          for (char c : step.bytes) {
            if (!SendAll(s, &c, 1)) {
              closed = true;
              break;
            }
            // A one-millisecond gap between bytes, cut short if the server stops.
            Sleep(1);
          }
          break;
        case Script::Step::kPattern: {
          // Every chunk is taken from the start of one block.
          const std::string block = Pattern(65536);
          for (int64_t left = step.number; left > 0 && !closed && !stopping;) {
            size_t n = left < 65536 ? static_cast<size_t>(left) : 65536;
            // The pattern repeats every 65536 bytes, so each block starts where the last ended.
            if (!SendAll(s, block.data(), n)) closed = true;
            left -= static_cast<int64_t>(n);
          }
          break;
        }
        case Script::Step::kPause:
          Sleep(static_cast<int>(step.number));
          break;
        case Script::Step::kClose:
#ifdef _WIN32
          // Sends FIN but keeps the socket open for reading until the drain below.
          shutdown(s, SD_SEND);
#else
          shutdown(s, SHUT_WR);
#endif
          closed = true;
          break;
        case Script::Step::kReset: {
          linger l{};
          l.l_onoff = 1;
          l.l_linger = 0;
          // A zero linger time makes the CloseSock below abort the connection with RST.
          setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
          closed = reset = true;
          break;
        }
      }
    }
    // Out of script: keep the connection until the client closes it; record any further requests.
    if (!closed) {
      while (!stopping && read_request()) {
      }
    } else if (!reset) {
      // After an orderly close, let the client see the FIN before the socket goes.
      for (int i = 0; i < 100 && !stopping; ++i) {
        // Drains for at most 100 polls of 20 ms, about two seconds, or until the client closes.
        if (!Readable(s, 20)) continue;
        char buf[4096];
        if (recv(s, buf, sizeof buf, 0) <= 0) break;
      }
    }
    CloseSock(s);
    // running is lowered under the lock and the change is announced, which is what wakes WaitIdle.
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    changed.notify_all();
  }
};

// Each builder appends one step and returns the script, so calls chain; number holds the pattern
// size or the pause in ms.
ScriptServer::Script& ScriptServer::Script::Request() {
  steps.push_back({Step::kRequest, {}, 0});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::Send(const std::string& bytes) {
  steps.push_back({Step::kSend, bytes, 0});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::Trickle(const std::string& bytes) {
  steps.push_back({Step::kTrickle, bytes, 0});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::SendPattern(int64_t size) {
  steps.push_back({Step::kPattern, {}, size});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::Pause(int ms) {
  steps.push_back({Step::kPause, {}, ms});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::Close() {
  steps.push_back({Step::kClose, {}, 0});
  return *this;
}
ScriptServer::Script& ScriptServer::Script::Reset() {
  steps.push_back({Step::kReset, {}, 0});
  return *this;
}

// Byte i is 'a' + (i mod 65536) mod 26, e.g. i = 27 gives 'b'. The 26-letter cycle restarts at
// every multiple of 65536.
std::string ScriptServer::Pattern(int64_t size) {
  std::string s(static_cast<size_t>(size), '\0');
  for (int64_t i = 0; i < size; ++i) s[static_cast<size_t>(i)] = static_cast<char>('a' + (i % 65536) % 26);
  return s;
}

ScriptServer::ScriptServer() : shared_(std::make_shared<Shared>()) {
  // The listener exists before the constructor returns, so port() and Url() are valid at once.
  shared_->listener = ListenLoopback(16, &port_);
  std::shared_ptr<Shared> shared = shared_;
  acceptor_ = std::thread([shared] {
    while (!shared->stopping) {
      if (!Readable(shared->listener, 20)) continue;
      sock_t s = accept(shared->listener, nullptr, nullptr);
      if (s == kNoSocket) continue;
      std::lock_guard<std::mutex> lock(shared->mutex);
      ++shared->accepted;
      // Connections beyond the queued scripts are closed at once, but still counted in accepted.
      if (shared->next_script >= shared->scripts.size()) {
        CloseSock(s);
        continue;
      }
      ++shared->running;
      // The script is copied under the lock; later changes to the queued script do not reach this
      // connection.
      Script script = shared->scripts[shared->next_script++];
      shared->connections.emplace_back([shared, s, script] { shared->Play(s, script); });
    }
  });
}

ScriptServer::~ScriptServer() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
  }
  // Joining the acceptor first means no thread is added to connections while they are being
  // joined.
  acceptor_.join();
  for (std::thread& t : shared_->connections) t.join();
  CloseSock(shared_->listener);
}

std::string ScriptServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Appends an empty script for the next connection not yet scripted; fill it before the client
// connects.
ScriptServer::Script& ScriptServer::Connection() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->scripts.emplace_back();
  return shared_->scripts.back();
}

std::vector<std::string> ScriptServer::Requests() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->requests;
}

int ScriptServer::Accepted() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->accepted;
}

// Returns after 10 s even if connections are still running; the caller is not told which case
// happened.
void ScriptServer::WaitIdle() const {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return shared_->running == 0; });
}

// The listener has backlog 0. Four non-blocking connects from this process occupy the queue, and
// the 100 ms sleep gives them time to be queued.
UnansweredPort::UnansweredPort() {
  sock_t listener = ListenLoopback(0, &port_);
  sockets_.push_back(static_cast<intptr_t>(listener));
  // Fill the accept queue with connections of our own; later connects then get no answer.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port_));
  for (int i = 0; i < 4; ++i) {
    sock_t s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
#ifdef _WIN32
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
#else
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
#endif
    // A non-blocking connect returns at once; its result is not checked.
    connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    sockets_.push_back(static_cast<intptr_t>(s));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Closes the listener and the four client sockets.
UnansweredPort::~UnansweredPort() {
  for (intptr_t s : sockets_) CloseSock(static_cast<sock_t>(s));
}

// Reserves a free port from the system and closes it at once, so nothing listens there.
int ClosedLoopbackPort() {
  int port = 0;
  sock_t s = ListenLoopback(1, &port);
  CloseSock(s);
  return port;
}
