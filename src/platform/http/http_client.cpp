#include "platform/http/http_client.h"

#include "platform/error.h"
#include "platform/http/http_connection.h"
#include "platform/http/http_cookies.h"
#include "platform/http/http_limits.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"
#include "platform/http/http_url.h"

namespace {

const char kClosedGracefully[] = "Connection Closed Gracefully.";
constexpr int kMaxRequests = 15;
constexpr int kMaxInterimResponses = 20;

bool IsRedirect(const ResponseHead& head) {
  const std::string* location = head.Find("Location");
  return (head.code >= 300 && head.code <= 399 && head.code != 304) || (location && !location->empty());
}

class Client : public HttpClient {
 public:
  Client(const HttpLimits& limits, Resolver resolve)
      : limits_(limits), connection_(limits.connect_timeout_ms, std::move(resolve)), reader_(connection_, nullptr) {}

  void SetFollowRedirects(bool on) override { follow_redirects_ = on; }
  void SetProxy(const std::string& server, int port) override {
    proxy_host_ = server;
    proxy_port_ = port;
  }
  void SetEvents(HttpEvents* events) override {
    connection_.SetEvents(events);
    reader_.SetEvents(events);
  }
  void Disconnect() override { connection_.Disconnect(); }

  void Get(const std::string& url, BodyFile& file) override {
    // Nothing of one fetch (connection, cookies) is kept for the next.
    struct EndOfFetch {
      Client* c;
      ~EndOfFetch() { c->Drop(); }
    } end{this};
    cookies_ = CookieJar();
    HttpUrl target = ParseHttpUrl(url);
    for (int requests = 1;; ++requests) {
      ResponseHead head = Exchange(target);
      for (const std::string& value : head.FindAll("Set-Cookie")) cookies_.Store(target, value);
      const bool redirect = follow_redirects_ && IsRedirect(head);
      if (!redirect && (head.code < 200 || head.code > 299)) FailWithStatus(head);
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
          if (reader_.ReadBody(framing, nullptr, limits_.redirect_pause_ms) != BodyEnd::kComplete) keep = false;
        } catch (const Error&) {
          keep = false;
        }
        file.Empty();
        target = ResolveLocation(target, *location);
        Finish(keep);
        continue;
      }

      // Success: the body goes into the file.
      if (framing.kind == BodyFraming::kLength && framing.length > 0) file.Reserve(framing.length);
      BodyEnd ending;
      try {
        ending = reader_.ReadBody(framing, &file, -1);
      } catch (const Error&) {
        file.CutAtPosition();  // the announced size must not outlive a broken transfer
        throw;
      }
      file.CutAtPosition();
      Finish(keep && ending == BodyEnd::kComplete);
      switch (ending) {
        case BodyEnd::kComplete:
        case BodyEnd::kStopped:
          return;
        case BodyEnd::kStoppedInLine:
          throw NotConnected();
        case BodyEnd::kClosedEarly:
        case BodyEnd::kTimedOut:
          throw Error(kClosedGracefully);
      }
    }
  }

 private:
  bool ThroughProxy() const { return !proxy_host_.empty(); }

  // Sends the request for target and reads the answer's head, skipping interim (1xx) answers.
  ResponseHead Exchange(const HttpUrl& target) {
    const std::string host = ThroughProxy() ? proxy_host_ : target.ConnectHost();
    const int port = ThroughProxy() ? proxy_port_ : target.port;
    const std::string request = BuildGetRequest(target, ThroughProxy(), cookies_.HeaderFor(target));
    ResponseHead head;
    for (int attempt = 0;; ++attempt) {
      bool reused = attempt == 0 && connection_.CanReuse(host, port);
      if (!reused) {
        reader_.Clear();
        connection_.Open(host, port);
      }
      try {
        connection_.SendAll(request);
        if (reader_.ReadHead(&head) == ResponseReader::HeadResult::kHead) break;
        // A kept connection the server closed meanwhile: try once more on a new one.
        if (!reused) throw Error(kClosedGracefully);
      } catch (const Error&) {
        if (!reused || connection_.Stopped()) throw;
      }
      connection_.Close();
    }
    // A bounded number: a flood of interim answers would otherwise keep us from ever waiting
    // (and so from the idle events through which Stop acts).
    for (int interim = 0; head.code >= 100 && head.code <= 199 && head.code != 101; ++interim) {
      if (interim == kMaxInterimResponses) throw Error("Too many interim responses");
      if (reader_.ReadHead(&head) != ResponseReader::HeadResult::kHead) throw Error(kClosedGracefully);
    }
    return head;
  }

  // Any answer but success or a followed redirect fails the fetch with its status line, once its
  // body has been dropped. A body whose framing is broken is not read at all.
  [[noreturn]] void FailWithStatus(const ResponseHead& head) {
    BodyEnd ending = BodyEnd::kClosedEarly;
    try {
      ending = reader_.ReadBody(FrameBody(head), nullptr, limits_.error_pause_ms);
    } catch (const Error&) {
    }
    Finish(false);
    if (ending == BodyEnd::kTimedOut) throw Error("Read Timeout");
    throw Error(head.status_line);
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
  bool follow_redirects_ = false;
  std::string proxy_host_;
  int proxy_port_ = 0;
  HttpConnection connection_;
  ResponseReader reader_;
  CookieJar cookies_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return MakeHttpClient(HttpLimits()); }

std::unique_ptr<HttpClient> MakeHttpClient(const HttpLimits& limits, Resolver resolve) {
  return std::make_unique<Client>(limits, std::move(resolve));
}
