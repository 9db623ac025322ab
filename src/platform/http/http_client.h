#pragma once
// What the download job needs of an HTTP client: a blocking GET into an open file, with
// progress events, redirects, an optional proxy, and Disconnect from inside an event.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/http/body_file.h"

// How a fetch ends after a Disconnect that left the client something still to read (a chunk line,
// the answer, the connection itself). Its text is what the user sees should it ever be reported.
class NotConnected : public Error {
 public:
  NotConnected() : Error("Not Connected") {}
};

// Raised on the calling thread from inside Get.
class HttpEvents {
 public:
  // A body begins; its announced length (0 when none; per chunk the chunk's size).
  virtual void WorkBegin(int64_t expected) = 0;
  // The running count of the current body (or chunk) after each received block.
  virtual void Work(int64_t count) = 0;
  // The client is waiting on the network; raised at least every 50 ms while it waits.
  virtual void Idle() = 0;

 protected:
  ~HttpEvents() = default;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void SetFollowRedirects(bool on) = 0;
  // An empty server means a direct connection.
  virtual void SetProxy(const std::string& server, int port) = 0;
  virtual void SetEvents(HttpEvents* events) = 0;
  // Fetches url into file; returns when the transfer has ended. Throws Error carrying the
  // message on failure, NotConnected after a Disconnect with something still to read.
  virtual void Get(const std::string& url, BodyFile& file) = 0;
  // Closes the connection at once; callable from inside an event.
  virtual void Disconnect() = 0;
};

std::unique_ptr<HttpClient> MakeHttpClient();
