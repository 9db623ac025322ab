#pragma once
// A scriptable HTTP peer on 127.0.0.1 for tests: each accepted connection plays the next script,
// byte by byte, with pauses, closes and resets; the raw request bytes are recorded.
//
//   ScriptServer server;
//   server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
//   ... fetch "http://127.0.0.1:" + std::to_string(server.port()) + "/x" ...
//   EXPECT_EQ(server.Requests()[0], "GET /x HTTP/1.1\r\n...");
//
// A script that runs out keeps the connection open until the client closes it (so keep-alive can be
// seen). Connections beyond the scripted ones are accepted and closed at once.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptServer {
 public:
  class Script {
   public:
    // Waits for one request head (up to the empty line) and records it.
    Script& Request();
    Script& Send(const std::string& bytes);
    // Sends the bytes one at a time.
    Script& Trickle(const std::string& bytes);
    // Sends size bytes of a repeating pattern (see Pattern).
    Script& SendPattern(int64_t size);
    Script& Pause(int ms);
    // Orderly close (FIN) and end of the script.
    Script& Close();
    // Abortive close (RST) and end of the script.
    Script& Reset();

    struct Step {
      enum Kind { kRequest, kSend, kTrickle, kPattern, kPause, kClose, kReset } kind;
      std::string bytes;
      int64_t number = 0;
    };
    std::vector<Step> steps;
  };

  ScriptServer();
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const;
  // The script for the next connection not yet scripted.
  Script& Connection();
  // Recorded request heads, in the order they arrived.
  std::vector<std::string> Requests() const;
  int Accepted() const;
  // Waits (up to 10 s) until every connection so far has ended its script and been closed.
  void WaitIdle() const;

  // The bytes SendPattern sends, from the body's start.
  static std::string Pattern(int64_t size);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  int port_ = 0;
  std::thread acceptor_;
};

// A loopback port whose connects never complete: it listens with a full backlog and never accepts,
// so a connect attempt waits for the client's own time limit.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  UnansweredPort(const UnansweredPort&) = delete;
  UnansweredPort& operator=(const UnansweredPort&) = delete;
  int port() const { return port_; }

 private:
  std::vector<intptr_t> sockets_;
  int port_ = 0;
};

// A loopback port nobody listens on (connects are refused).
int ClosedLoopbackPort();
