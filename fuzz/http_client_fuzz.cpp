// The whole client over a scripted server: the input says what the file held, what the
// download knew of its first answer, and how the server answers each request (bytes in pieces,
// pauses, closes, resets), and when the user stops. Checked: every request sent is a plain GET
// without a control byte (whatever a Location, cookie or ETag held), a continued file's held
// bytes stay as they were unless the server sent the whole file again, a part (206) writes
// nothing past its range, however it is framed, and the last count raised is of every byte written.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/http/http_client.h"
#include "platform/http/http_connection.h"
#include "platform/http/http_ranges.h"
#include "platform/http/http_response.h"

namespace {

[[noreturn]] void Fault() { __builtin_trap(); }

// A file whose size is kept apart from the bytes written, so that sizing it to a long announced
// length costs nothing; what lies past the written bytes reads as zeros.
class FuzzFile final : public BodyFile {
 public:
  void Write(const char* data, size_t size) override {
    if (static_cast<size_t>(position_) + size > data_.size()) data_.resize(static_cast<size_t>(position_) + size);
    std::memcpy(&data_[static_cast<size_t>(position_)], data, size);
    position_ += static_cast<int64_t>(size);
    size_ = std::max(size_, position_);
    written_ += static_cast<int64_t>(size);
  }
  void Reserve(int64_t size) override {
    if (size < 0 || size > (int64_t(1) << 40)) throw Error("There is not enough space on the disk.");
    size_ = size;
    if (data_.size() > static_cast<size_t>(size)) data_.resize(static_cast<size_t>(size));
  }
  void CutAtPosition() override { Reserve(position_); }
  void Empty() override {
    data_.clear();
    position_ = size_ = 0;
    ++empties_;
  }
  int64_t Position() const override { return position_; }
  void ReadBack(int64_t offset, char* data, size_t size) override {
    if (offset < 0 || offset + static_cast<int64_t>(size) > size_) throw Error("The file is shorter");
    for (size_t i = 0; i < size; ++i) {
      const size_t at = static_cast<size_t>(offset) + i;
      data[i] = at < data_.size() ? data_[at] : '\0';
    }
  }
  void Hold(std::string bytes) {
    data_ = std::move(bytes);
    position_ = size_ = static_cast<int64_t>(data_.size());
  }
  // The bytes written (the size may reach past them).
  const std::string& data() const { return data_; }
  int64_t size() const { return size_; }
  int empties() const { return empties_; }
  // Every byte written, in all.
  int64_t written() const { return written_; }

 private:
  int64_t written_ = 0;
  std::string data_;
  int64_t position_ = 0;
  int64_t size_ = 0;
  int empties_ = 0;
};

bool PlainRequest(const std::string& r) {
  if (r.rfind("GET ", 0) != 0 || r.size() < 4 || r.compare(r.size() - 4, 4, "\r\n\r\n") != 0) return false;
  for (size_t i = 0; i < r.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(r[i]);
    if (c == '\r' && i + 1 < r.size() && r[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) return false;
  }
  const size_t line_end = r.find("\r\n");
  const std::string line = r.substr(0, line_end);
  const size_t space = line.find(' ', 4);
  return space != std::string::npos && line.substr(space) == " HTTP/1.1";
}

// How far the file may reach after the answer: the end of a 206's range, or no bound for any
// other success (a whole file is as long as it is) or a head this simple reading cannot follow.
int64_t ReachOf(const std::string& answer) {
  constexpr int64_t kAny = INT64_MAX;
  size_t at = 0;
  for (int heads = 0; heads < 30; ++heads) {
    std::vector<std::string> lines;
    for (;;) {
      const size_t lf = answer.find('\n', at);
      if (lf == std::string::npos) return lines.empty() && heads > 0 ? 0 : kAny;
      std::string line = answer.substr(at, lf - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at = lf + 1;
      if (line.empty()) break;
      lines.push_back(line);
    }
    if (lines.empty() || lines[0].size() < 12 || lines[0].compare(0, 5, "HTTP/") != 0) return kAny;
    const size_t word = lines[0].find_first_not_of(' ', lines[0].find(' '));
    if (word == std::string::npos) return 0;
    const std::string code = lines[0].substr(word, 3);
    if (code[0] == '1') continue;
    if (code[0] != '2') return 0;
    if (code != "206") return kAny;
    int64_t end = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
      const size_t colon = lines[i].find(':');
      std::string name = lines[i].substr(0, colon);
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (colon == std::string::npos || name != "content-range") continue;
      size_t b = lines[i].find_first_not_of(" \t", colon + 1), e = lines[i].find_last_not_of(" \t");
      if (b == std::string::npos) return kAny;
      std::optional<ContentRange> range = ParseContentRange(lines[i].substr(b, e - b + 1));
      if (!range || range->unsatisfied || end >= 0) return kAny;
      end = range->last + 1;
    }
    return end < 0 ? kAny : end;
  }
  return kAny;
}

// Plays the input as the server's answers, one answer per request.
class FuzzConnection final : public Connection {
 public:
  // A new input: what the last one left is dropped.
  void Begin(FuzzedDataProvider& input, HttpClient& client, int stop_after) {
    input_ = &input;
    this->client = &client;
    stop_after_events = stop_after;
    Close();
    stopped_ = closed_ = false;
    requests_ = steps_ = events_seen_ = 0;
    allowed_end_ = 0;
  }

  HttpClient* client = nullptr;
  int stop_after_events = -1;

  void SetEvents(HttpEvents* events) override { events_ = events; }
  void Open(const std::string&, int port) override {
    Close();
    stopped_ = false;
    closed_ = false;
    if (port < 1 || port > 65535) ThrowSocketError(10049);
    switch (input_->ConsumeIntegralInRange<int>(0, 15)) {
      case 0:
        ThrowSocketError(10061);
      case 1:
        ThrowSocketError(10060);
      default:
        break;
    }
    open_ = true;
  }
  bool CanReuse(const std::string&, int) override {
    return open_ && !stopped_ && !closed_ && answer_.empty() && input_->ConsumeBool();
  }
  void SendAll(const std::string& data) override {
    if (stopped_ || !open_) throw NotConnected();
    if (!PlainRequest(data)) Fault();
    if (++requests_ > 400) Fault();  // no end to the requests of one fetch
    answer_ = input_->ConsumeRandomLengthString(4096);
    steps_ = 0;
    allowed_end_ = std::max(allowed_end_, ReachOf(answer_));
  }
  void Close() override {
    open_ = false;
    answer_.clear();
  }
  void Disconnect() override {
    stopped_ = true;
    Close();
  }
  void SetReadDeadline(int ms) override { deadline_ = ms >= 0; }
  Result Read(char* buffer, size_t size, size_t* got, int pause_ms) override {
    *got = 0;
    if (stopped_ || !open_) return Result::kStopped;
    if (closed_) return Result::kClosed;
    Event();
    if (stopped_) return Result::kStopped;
    if (answer_.empty() || ++steps_ > 2000) {
      closed_ = true;
      return Result::kClosed;
    }
    // A step: a piece of the answer, a pause, or a reset.
    switch (input_->ConsumeIntegralInRange<int>(0, 31)) {
      case 0:
        if (pause_ms >= 0 || deadline_) return Result::kTimedOut;
        break;
      case 1:
        Close();
        ThrowSocketError(10054);
      default:
        break;
    }
    const size_t n = std::min({size, answer_.size(), input_->ConsumeIntegralInRange<size_t>(1, 8192)});
    std::memcpy(buffer, answer_.data(), n);
    answer_.erase(0, n);
    *got = n;
    return Result::kData;
  }
  bool Stopped() const override { return stopped_; }
  int64_t AllowedEnd() const { return allowed_end_; }

  void Event() {
    if (stop_after_events >= 0 && events_seen_++ == stop_after_events && client) client->Disconnect();
  }

 private:
  FuzzedDataProvider* input_ = nullptr;
  HttpEvents* events_ = nullptr;
  std::string answer_;
  bool open_ = false, stopped_ = false, closed_ = false;
  bool deadline_ = false;  // a deadline is set: any read may meet it
  int requests_ = 0, steps_ = 0, events_seen_ = 0;
  int64_t allowed_end_ = 0;
};

class Events final : public HttpEvents {
 public:
  Events(FuzzConnection& connection, const FuzzFile& file) : connection_(connection), file_(file) {}
  void WorkBegin(int64_t expected) override {
    if (expected < 0) Fault();
    begun_at_ = file_.written();
  }
  void Work(int64_t count) override {
    if (count < 0) Fault();
    last_count_ = count;
    counted_at_ = file_.written();
    connection_.Event();
  }
  void Idle() override { connection_.Event(); }
  // The last count raised, and what the file had been written then and when the body (or chunk)
  // it counts began.
  int64_t LastCount() const { return last_count_; }
  int64_t CountedAt() const { return counted_at_; }
  int64_t BegunAt() const { return begun_at_; }

 private:
  FuzzConnection& connection_;
  const FuzzFile& file_;
  int64_t begun_at_ = 0, last_count_ = 0, counted_at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzFile file;
  // What the file holds: nothing, or bytes of the input; what the download knew of its start.
  const std::string held = input.ConsumeBool() ? input.ConsumeRandomLengthString(1024) : std::string();
  file.Hold(held);
  ResumeState resume;
  resume.answered = input.ConsumeBool();
  resume.etag = input.ConsumeBool() ? input.ConsumeRandomLengthString(40) : std::string();
  resume.total = input.ConsumeBool() ? input.ConsumeIntegralInRange<int64_t>(-1, 4096) : -1;
  const bool proxy = input.ConsumeBool();
  const int stop_after = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(0, 200) : -1;

  // One client for every input, as the program keeps none of a fetch for the next: its
  // receive buffer is not made again each time.
  static FuzzConnection* connection_of_client = nullptr;
  static std::unique_ptr<HttpClient> client = [] {
    auto owned = std::make_unique<FuzzConnection>();
    connection_of_client = owned.get();
    return MakeHttpClient(HttpLimits(), std::move(owned));
  }();
  FuzzConnection& connection = *connection_of_client;
  connection.Begin(input, *client, stop_after);
  Events events(connection, file);
  client->SetEvents(&events);
  client->SetFollowRedirects(true);
  client->SetProxy(proxy ? "proxy.test" : "", proxy ? 8080 : 0);
  try {
    client->Get("http://cache.youtube.com/get_video?video_id=abcdefghijk", file, resume);
  } catch (const Error&) {
  }
  // A part never writes past its range.
  if (file.empties() == 0 && file.size() > std::max<int64_t>(held.size(), connection.AllowedEnd())) Fault();
  // Unless the server sent the whole file again, what the file held is as it was.
  if (file.empties() == 0 && file.data().compare(0, held.size(), held) != 0 && file.data().size() >= held.size())
    Fault();
  if (file.empties() == 0 && file.size() < static_cast<int64_t>(held.size())) Fault();
  // However the body ended (a reset, a close, a stop, a chunk's end), the last count raised was of
  // every byte the file was given: none was written after it.
  if (file.written() != events.CountedAt()) Fault();
  // And it counts them: those of the body (or chunk) it counts, or the whole file's (a part).
  if (file.written() > 0 && events.LastCount() != file.written() - events.BegunAt() &&
      events.LastCount() != file.Position())
    Fault();
  return 0;
}
