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

// A failed fetch that may be worth trying again, as the job decides; its text is what the user is
// shown should it be reported. Failures of other kinds are plain Errors and are never retried.
class FetchFailure : public Error {
 public:
  enum class Kind {
    kLost,             // reset, or closed before the answer or its body was complete
    kStalled,          // no byte of the body (or of a later try's answer) for HttpLimits::body_stall_ms
    kRefused,          // the connect was refused
    kConnectTimedOut,  // the connect got no answer
    kLookupFailed,     // the host name was not found
    kStatus,           // 408, 429, 500, 502, 503 or 504
    kChanged,          // the answer to a continued fetch is not the rest of the same file
  };
  FetchFailure(Kind kind, const std::string& message, int status = 0, std::string retry_after = {})
      : Error(message), kind_(kind), status_(status), retry_after_(std::move(retry_after)) {}
  Kind kind() const { return kind_; }
  // kStatus: the answer's code and its Retry-After value as sent (empty when none).
  int status() const { return status_; }
  const std::string& retry_after() const { return retry_after_; }

 private:
  Kind kind_;
  int status_;
  std::string retry_after_;
};

// What a connection closed before the answer or its body was complete is told as (kLost).
inline constexpr char kClosedGracefully[] = "Connection Closed Gracefully.";

// What a fetch that continues a file knows of the first answer of the download. The job keeps it
// across its tries; the client fills it in from the first answer that carries the body.
struct ResumeState {
  bool answered = false;
  std::string etag;    // that answer's ETag as sent; empty when it had none
  int64_t total = -1;  // the file's whole length as it announced it; -1 when it did not
  // Set by the job for every try after the first: the status line and headers of its answers
  // must then come with no pause longer than a body's (FetchFailure::Kind::kStalled otherwise).
  bool later_try = false;
  // Set by the job: the length of a kept file that is still at the size it was given for the
  // video's whole length (zeros past its written bytes); -1 when it is not. The first answer that
  // continues it must then announce that whole length.
  int64_t sized = -1;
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
  // message on failure (FetchFailure for one worth trying again), NotConnected after a Disconnect
  // with something still to read.
  //
  // A file that holds bytes already is continued: only what is missing is asked for, and it is
  // joined only when the answer proves to be the rest of the same file (resume tells what the
  // first answer said); otherwise the failure is FetchFailure::Kind::kChanged and the file is
  // left as it was. An empty file gets a plain GET.
  virtual void Get(const std::string& url, BodyFile& file, ResumeState& resume) = 0;
  void Get(const std::string& url, BodyFile& file) {
    ResumeState fresh;
    Get(url, file, fresh);
  }
  // Closes the connection at once; callable from inside an event.
  virtual void Disconnect() = 0;
};

std::unique_ptr<HttpClient> MakeHttpClient();
