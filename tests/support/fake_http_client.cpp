/*
 * Builds script steps, and a client that plays FakeHttp's whole script into the body file on every
 * Get, feeding counts to the job's events. Each client reads the shared script from its start, so
 * every try gets the same answer, and all clients write their settings, URLs, disconnects and
 * counts of clients into the one FakeHttp.
 */
#include "fake_http_client.h"

#include "platform/error.h"
#include "platform/http/continued_body.h"

FakeStep Begin(int64_t size) { return {FakeStep::Kind::Begin, size, {}}; }
FakeStep Data(std::string bytes) { return {FakeStep::Kind::Data, 0, std::move(bytes)}; }
FakeStep Data(size_t size, char fill) { return Data(std::string(size, fill)); }
FakeStep IdleStep() { return {FakeStep::Kind::Idle, 0, {}}; }
FakeStep Fail(std::string message) { return {FakeStep::Kind::Fail, 0, std::move(message)}; }
FakeStep EmptyFile() { return {FakeStep::Kind::Empty, 0, {}}; }
FakeStep Changed() { return {FakeStep::Kind::Changed, 0, {}}; }

namespace {

class FakeHttpClient final : public HttpClient {
 public:
  // The FakeHttp must outlive every client, which updates it on construction and destruction.
  explicit FakeHttpClient(FakeHttp& http) : http_(http) {
    ++http_.clients_made;
    ++http_.clients_alive;
  }
  ~FakeHttpClient() override { --http_.clients_alive; }

  void SetFollowRedirects(bool on) override { http_.follow_redirects = on; }
  void SetProxy(const std::string& server, int port) override {
    http_.proxy_set = true;
    http_.proxy_server = server;
    http_.proxy_port = port;
  }
  void SetEvents(HttpEvents* events) override { events_ = events; }
  void Disconnect() override {
    ++http_.disconnects;
    disconnected_ = true;
  }

  void Get(const std::string& url, BodyFile& file, ResumeState&) override {
    http_.urls.push_back(url);
    // A file that holds bytes gets the whole video again, as from a server that ignores Range.
    if (file.Position() > 0) file.Empty();
    // The count starts again at each Begin, so Work reports bytes since the last Begin:
    // Begin(100), Data(40), Data(60) gives Work(40) then Work(100).
    int64_t count = 0;
    for (const FakeStep& step : http_.script) {
      switch (step.kind) {
        case FakeStep::Kind::Begin:
          count = 0;
          // SetEvents must come before Get.
          events_->WorkBegin(step.size);
          break;
        case FakeStep::Kind::Data:
          file.Write(step.text.data(), step.text.size());
          count += static_cast<int64_t>(step.text.size());
          events_->Work(count);
          break;
        case FakeStep::Kind::Idle:
          events_->Idle();
          break;
        case FakeStep::Kind::Fail:
          // The remaining steps are not played, and the file is not cut.
          throw Error(step.text);
        case FakeStep::Kind::Empty:
          file.Empty();
          break;
        case FakeStep::Kind::Changed:
          throw FetchFailure(FetchFailure::Kind::kChanged, kVideoChanged);
      }
      // Checked after each step, so a Disconnect made from inside an event stops the script after
      // the step that raised it.
      if (disconnected_) {
        file.CutAtPosition();
        if (http_.not_connected_on_stop) throw NotConnected();
        return;
      }
    }
    // The file is cut at its position at the end as well as on a stop.
    file.CutAtPosition();
  }

 private:
  FakeHttp& http_;
  HttpEvents* events_ = nullptr;
  bool disconnected_ = false;
};

}  // namespace

std::function<std::unique_ptr<HttpClient>()> FakeHttp::Factory() {
  // The lambda holds this, so the FakeHttp must outlive the factory.
  return [this] { return std::make_unique<FakeHttpClient>(*this); };
}
