#include "platform/http/http_client.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/http/continued_body.h"
#include "platform/http/http_connection.h"
#include "platform/http/http_cookies.h"
#include "platform/http/http_limits.h"
#include "platform/http/http_ranges.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"
#include "platform/http/http_url.h"
#include "platform/http/socket_error_numbers.h"
#include "platform/scope_exit.h"

namespace {

constexpr int kMaxRequests = 15;
constexpr int kMaxInterimResponses = 20;
// How much of what the file holds a continued fetch asks for again, to compare it.
constexpr int64_t kOverlap = 65536;

// Answers that say "not now" rather than "no".
bool IsRetryableStatus(int code) {
  return code == 408 || code == 429 || code == 500 || code == 502 || code == 503 || code == 504;
}

std::optional<FetchFailure::Kind> ConnectFailureKind(int socket_error) {
  switch (socket_error) {
    case wsa::kConnRefused: return FetchFailure::Kind::kRefused;
    case wsa::kTimedOut: return FetchFailure::Kind::kConnectTimedOut;
    case wsa::kHostNotFound:
    case wsa::kTryAgain:
    case wsa::kNoRecovery:
    case wsa::kNoData: return FetchFailure::Kind::kLookupFailed;
    default: return std::nullopt;
  }
}

bool IsRedirect(const ResponseHead& head) {
  const std::string* location = head.Find("Location");
  return (head.code >= 300 && head.code <= 399 && head.code != 304) || (location && !location->empty());
}

// The events of a body that is not the video (a redirect's, an error's) read while a continued
// fetch holds bytes: the window counts the whole file then, so such a body moves no count. Each
// of its blocks is a moment the window is asked, as an idle one, so Stop still acts.
class UncountedEvents final : public HttpEvents {
 public:
  explicit UncountedEvents(HttpEvents* outer) : outer_(outer) {}
  void WorkBegin(int64_t) override {}
  void Work(int64_t) override { Idle(); }
  void Idle() override {
    if (outer_) outer_->Idle();
  }

 private:
  HttpEvents* outer_;
};

class Client : public HttpClient {
 public:
  Client(const HttpLimits& limits, std::unique_ptr<Connection> connection)
      : limits_(limits), owned_connection_(std::move(connection)), connection_(*owned_connection_),
        reader_(connection_, nullptr) {}

  void SetFollowRedirects(bool on) override { follow_redirects_ = on; }
  void SetProxy(const std::string& server, int port) override {
    proxy_host_ = server;
    proxy_port_ = port;
  }
  void SetEvents(HttpEvents* events) override {
    events_ = events;
    connection_.SetEvents(events);
    reader_.SetEvents(events);
  }
  void Disconnect() override { connection_.Disconnect(); }

  void Get(const std::string& url, BodyFile& file, ResumeState& resume) override {
    // Nothing of one fetch (connection, cookies) is kept for the next.
    const ScopeExit end([this] { Drop(); });
    cookies_ = CookieJar();
    HttpUrl target = ParseHttpUrl(url);
    // Where the bytes asked for start: a little below what the file holds, so that what is sent
    // again can be compared; -1 for the whole file.
    const int64_t held = file.Position();
    int64_t ask = held > 0 ? held - std::min<int64_t>(held, kOverlap) : -1;
    // Bytes kept that no answer of this download has vouched for (an earlier Start's, a crash's)
    // are joined only once their head matches too: the first ones are asked for apart, before the
    // overlap. Two versions may well share the bytes around the point where a file was cut.
    int64_t head_last = !resume.answered && ask > 0 ? std::min<int64_t>(held, kOverlap) - 1 : -1;
    // A later try is made for a server that may say nothing at all: its heads get the body's limit.
    const int head_pause_ms = resume.later_try ? limits_.body_stall_ms : -1;
    for (int requests = 1;; ++requests) {
      RangeAsk range;
      if (ask >= 0) {
        range.start = head_last >= 0 ? 0 : ask;
        range.last = head_last;
        if (IsStrongEntityTag(resume.etag)) range.if_range = resume.etag;
      }
      ResponseHead head = Exchange(target, range, head_pause_ms);
      for (const std::string& value : head.FindAll("Set-Cookie")) cookies_.Store(target, value);
      const bool redirect = follow_redirects_ && IsRedirect(head);
      if (!redirect && ask >= 0 && head.code == 416) return EndUnsatisfiable(head, file, resume);
      if (!redirect && (head.code < 200 || head.code > 299)) FailWithStatus(head, ask < 0);
      BodyFraming framing = FrameBody(head);
      bool keep = !framing.had_both && framing.kind != BodyFraming::kUntilClose &&
                  !head.HasToken("Connection", "close") &&
                  (!head.http10 || head.HasToken("Connection", "keep-alive"));

      if (redirect) {
        if (requests >= kMaxRequests) throw Error("Too many redirects");
        const std::string* location = head.Find("Location");
        if (!location || location->empty()) throw Error(head.status_line);
        // The redirect's body is dropped; a long pause or a broken body just ends it.
        try {
          if (DropBody(framing, limits_.redirect_pause_ms, ask < 0) != BodyEnd::kComplete) keep = false;
        } catch (const Error&) {
          keep = false;
        }
        // What a continued fetch holds is asked for again at the new place.
        if (ask < 0) file.Empty();
        target = ResolveLocation(target, *location);
        Finish(keep);
        continue;
      }

      if (ask >= 0 && head.code != 206) {
        if (head.code != 200) {
          Finish(false);
          throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
        }
        // The server sends the whole file instead: it is taken from the start.
        file.Empty();
        ask = -1;
      }
      if (ask < 0 && head.code != 206) return TakeWhole(head, framing, keep, file, resume);
      // A part nobody asked for is taken only when it is the file's start.
      if (ask < 0) ask = 0;
      std::optional<int64_t> next;
      try {
        next = TakePart(head, framing, keep, file, resume, head_last >= 0 ? 0 : ask);
      } catch (const Error&) {
        // A head not wholly compared vouches for nothing yet: the next try asks for it again.
        if (head_last >= 0) resume.answered = false;
        throw;
      }
      if (!next) return;
      // A part that ends short of the whole: the next request goes on right after it, or, after
      // the head, at the overlap.
      ask = head_last >= 0 ? std::max(*next, ask) : *next;
      head_last = -1;
      requests = 0;
    }
  }

 private:
  bool ThroughProxy() const { return !proxy_host_.empty(); }

  // Sends the request for target and reads the answer's head, skipping interim (1xx) answers.
  // head_pause_ms: the longest pause within a head (negative: none).
  ResponseHead Exchange(const HttpUrl& target, const RangeAsk& range, int head_pause_ms) {
    const std::string host = ThroughProxy() ? proxy_host_ : target.ConnectHost();
    const int port = ThroughProxy() ? proxy_port_ : target.port;
    const std::string request = BuildGetRequest(target, ThroughProxy(), cookies_.HeaderFor(target), range);
    try {
      return ExchangeOn(host, port, request, head_pause_ms);
    } catch (const SocketError& e) {
      // Past the connect, a socket failure means the connection was lost.
      throw FetchFailure(FetchFailure::Kind::kLost, e.what());
    }
  }

  // Connects when needed, classifying a failed connect by what may be tried again.
  void Open(const std::string& host, int port) {
    try {
      connection_.Open(host, port);
    } catch (const SocketError& e) {
      std::optional<FetchFailure::Kind> kind = ConnectFailureKind(e.number());
      if (!kind) throw Error(e.what());  // not a lost connection either
      throw FetchFailure(*kind, e.what());
    }
  }

  ResponseHead ExchangeOn(const std::string& host, int port, const std::string& request, int head_pause_ms) {
    ResponseHead head;
    // A later try's heads come within the limit from its request, however they trickle.
    struct HeadDeadline {
      Connection& connection;
      ~HeadDeadline() { connection.SetReadDeadline(-1); }
    } deadline{connection_};
    for (int attempt = 0;; ++attempt) {
      bool reused = attempt == 0 && connection_.CanReuse(host, port);
      if (!reused) {
        reader_.Clear();
        Open(host, port);
      }
      connection_.SetReadDeadline(head_pause_ms);
      try {
        connection_.SendAll(request);
        if (reader_.ReadHead(&head, head_pause_ms) == ResponseReader::HeadResult::kHead) break;
        // A kept connection the server closed meanwhile: try once more on a new one.
        if (!reused) throw FetchFailure(FetchFailure::Kind::kLost, kClosedGracefully);
      } catch (const Error&) {
        if (!reused || connection_.Stopped()) throw;
      }
      connection_.Close();
    }
    // A bounded number: a flood of interim answers would otherwise keep us from ever waiting
    // (and so from the idle events through which Stop acts).
    for (int interim = 0; head.code >= 100 && head.code <= 199 && head.code != 101; ++interim) {
      if (interim == kMaxInterimResponses) throw Error("Too many interim responses");
      if (reader_.ReadHead(&head, head_pause_ms) != ResponseReader::HeadResult::kHead)
        throw FetchFailure(FetchFailure::Kind::kLost, kClosedGracefully);
    }
    return head;
  }

  // Reads and drops a body that is not the video; counted: its begin and work events go to the
  // window, as they do while the file holds nothing.
  BodyEnd DropBody(const BodyFraming& framing, int pause_ms, bool counted) {
    UncountedEvents uncounted(events_);
    if (!counted) reader_.SetEvents(&uncounted);
    const ScopeExit restore([this] { reader_.SetEvents(events_); });
    return reader_.ReadBody(framing, nullptr, pause_ms);
  }

  // Any answer but success or a followed redirect fails the fetch with its status line, once its
  // body has been dropped (counted as DropBody says). A body whose framing is broken is not read.
  [[noreturn]] void FailWithStatus(const ResponseHead& head, bool counted) {
    BodyEnd ending = BodyEnd::kClosedEarly;
    try {
      ending = DropBody(FrameBody(head), limits_.error_pause_ms, counted);
    } catch (const Error&) {
    }
    Finish(false);
    const std::string message = ending == BodyEnd::kTimedOut ? "Read Timeout" : head.status_line;
    if (IsRetryableStatus(head.code)) {
      const std::string* retry_after = head.Find("Retry-After");
      throw FetchFailure(FetchFailure::Kind::kStatus, message, head.code, retry_after ? *retry_after : "");
    }
    throw Error(message);
  }

  // The answer to a plain GET: the body goes into the file from its start, and tells the
  // download what it is.
  void TakeWhole(const ResponseHead& head, const BodyFraming& framing, bool keep, BodyFile& file,
                 ResumeState& resume) {
    const std::string* etag = head.Find("ETag");
    resume.answered = true;
    resume.etag = etag ? *etag : "";
    resume.total = framing.kind == BodyFraming::kLength ? framing.length : -1;
    if (framing.kind == BodyFraming::kLength && framing.length > 0)
      file.Reserve(framing.length);
    else
      file.CutAtPosition();  // what an earlier run left past the start must not pass for its size after a crash
    ReadSuccessBody(framing, file, file, keep);
  }

  // A 206 to a continued fetch: joined only when it is the rest of the same file. Returns where
  // the next request starts when it ended short of the whole, nullopt when the file is complete
  // or the fetch was stopped.
  std::optional<int64_t> TakePart(const ResponseHead& head, const BodyFraming& framing, bool keep, BodyFile& file,
                                  ResumeState& resume, int64_t ask) {
    const std::vector<std::string> ranges = head.FindAll("Content-Range");
    std::optional<ContentRange> range;
    if (ranges.size() == 1) range = ParseContentRange(ranges[0]);
    const std::string* etag = head.Find("ETag");
    const std::string* type = head.Find("Content-Type");
    const std::string* coding = head.Find("Content-Encoding");
    const int64_t held = file.Position();
    // A whole shorter than what the file holds means the file is not (only) this video.
    const bool same = range && !range->unsatisfied && range->complete >= held && range->first == ask &&
                      range->last < range->complete &&
                      (!resume.answered || resume.total < 0 || range->complete == resume.total) &&
                      (resume.answered || resume.sized < 0 || range->complete == resume.sized) &&
                      (framing.kind != BodyFraming::kLength || framing.length == range->last - range->first + 1) &&
                      !(type && AsciiStartsWithNoCase(*type, "multipart/byteranges")) &&
                      !(coding && !coding->empty() && !AsciiEqualNoCase(*coding, "identity")) &&
                      !(etag && !resume.etag.empty() && *etag != resume.etag);
    if (!same) {
      Finish(false);
      throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
    }
    if (!resume.answered) resume.etag = etag ? *etag : "";
    resume.answered = true;
    resume.total = range->complete;

    if (range->last + 1 > held) file.Reserve(range->last + 1);
    ContinuedFile part(file, range->first, range->last);
    WholeFileEvents whole(events_, range->first, held);
    if (events_) events_->WorkBegin(range->complete);
    reader_.SetEvents(&whole);
    const ScopeExit restore([this] { reader_.SetEvents(events_); });
    if (ReadSuccessBody(framing, part, file, keep)) return std::nullopt;
    if (part.Next() != range->last + 1) {
      // A body framed by the close (or by chunks) that ended before the range did.
      throw FetchFailure(FetchFailure::Kind::kLost, kClosedGracefully);
    }
    if (range->last + 1 < range->complete) return range->last + 1;
    return std::nullopt;
  }

  // A 416 to a continued fetch: the file is complete when the server's whole length is what the
  // file holds, and what was announced; anything else means the file is not what it was.
  void EndUnsatisfiable(const ResponseHead& head, BodyFile& file, const ResumeState& resume) {
    const std::vector<std::string> ranges = head.FindAll("Content-Range");
    std::optional<ContentRange> range;
    if (ranges.size() == 1) range = ParseContentRange(ranges[0]);
    const int64_t held = file.Position();
    const bool complete = range && range->unsatisfied && range->complete == held &&
                          (resume.total < 0 || resume.total == held);
    try {
      DropBody(FrameBody(head), limits_.error_pause_ms, false);
    } catch (const Error&) {
    }
    Finish(false);
    if (!complete) throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
    if (events_) {
      events_->WorkBegin(held);
      events_->Work(held);
    }
  }

  // Reads a success body through sink into file, which is cut back to what was written however
  // the reading ends. True when it ended by a stop; throws for a body that broke off.
  bool ReadSuccessBody(const BodyFraming& framing, BodyFile& sink, BodyFile& file, bool keep) {
    BodyEnd ending;
    try {
      ending = reader_.ReadBody(framing, &sink, limits_.body_stall_ms);
    } catch (const SocketError& e) {
      file.CutAtPosition();  // the announced size must not outlive a broken transfer
      throw FetchFailure(FetchFailure::Kind::kLost, e.what());
    } catch (const Error&) {
      file.CutAtPosition();
      throw;
    }
    file.CutAtPosition();
    Finish(keep && ending == BodyEnd::kComplete);
    switch (ending) {
      case BodyEnd::kComplete:
        return false;
      case BodyEnd::kStopped:
        return true;
      case BodyEnd::kStoppedInLine:
        throw NotConnected();
      case BodyEnd::kClosedEarly:
        throw FetchFailure(FetchFailure::Kind::kLost, kClosedGracefully);
      case BodyEnd::kTimedOut:
        throw FetchFailure(FetchFailure::Kind::kStalled, "Read Timeout");
    }
    return false;
  }

  // Ends one exchange: the connection stays open for the next request only when keep says so
  // and nothing unread is left on it (bytes past a response are never taken as the next one).
  void Finish(bool keep) {
    if (!keep || reader_.HasBuffered()) {
      connection_.Close();
      reader_.Clear();
    }
  }

  void Drop() {
    connection_.Close();
    reader_.Clear();
    cookies_ = CookieJar();
  }

  HttpLimits limits_;
  HttpEvents* events_ = nullptr;
  bool follow_redirects_ = false;
  std::string proxy_host_;
  int proxy_port_ = 0;
  std::unique_ptr<Connection> owned_connection_;
  Connection& connection_;
  ResponseReader reader_;
  CookieJar cookies_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return MakeHttpClient(HttpLimits()); }

std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits, Resolver resolve) {
  return MakeHttpClient(limits, std::make_unique<HttpConnection>(limits.connect_timeout_ms, std::move(resolve)));
}

std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits, std::unique_ptr<Connection> connection) {
  return std::make_unique<Client>(limits, std::move(connection));
}
