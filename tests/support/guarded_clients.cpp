#include "guarded_clients.h"

namespace {

// Passes everything on to a real client and its events to the job's, watching the time at each
// idle event (raised at least every 50 ms while the client waits).
class GuardedClient : public HttpClient, private HttpEvents {
 public:
  GuardedClient(std::chrono::milliseconds limit, std::shared_ptr<bool> fired)
      : limit_(limit), fired_(std::move(fired)), inner_(MakeHttpClient()) {
    inner_->SetEvents(this);
  }

  void SetFollowRedirects(bool on) override { inner_->SetFollowRedirects(on); }
  void SetProxy(const std::string& server, int port) override { inner_->SetProxy(server, port); }
  void SetEvents(HttpEvents* events) override { events_ = events; }
  void Get(const std::string& url, BodyFile& file, ResumeState& resume) override {
    deadline_ = std::chrono::steady_clock::now() + limit_;
    ended_ = false;
    inner_->Get(url, file, resume);
  }
  void Disconnect() override { inner_->Disconnect(); }

 private:
  void WorkBegin(int64_t expected) override {
    if (events_) events_->WorkBegin(expected);
  }
  void Work(int64_t count) override {
    if (events_) events_->Work(count);
  }
  void Idle() override {
    if (!ended_ && std::chrono::steady_clock::now() > deadline_) {
      ended_ = true;
      *fired_ = true;
      inner_->Disconnect();
    }
    if (events_) events_->Idle();
  }

  std::chrono::milliseconds limit_;
  std::shared_ptr<bool> fired_;
  std::unique_ptr<HttpClient> inner_;
  HttpEvents* events_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
  bool ended_ = false;  // this fetch was disconnected for running too long
};

}  // namespace

std::function<std::unique_ptr<HttpClient>()> GuardedClients::Factory() {
  return [limit = limit_, fired = fired_]() -> std::unique_ptr<HttpClient> {
    return std::make_unique<GuardedClient>(limit, fired);
  };
}
