// Response parsing over hostile bytes: status line, headers, framing, chunked decoding, and what
// the client makes of Location and Set-Cookie. The bytes arrive in pieces of varying size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error.h"
#include "platform/http/http_cookies.h"
#include "platform/http/http_response.h"
#include "platform/http/http_url.h"

namespace {

class PieceSource : public ByteSource {
 public:
  PieceSource(const uint8_t* data, size_t size, uint8_t seed) : data_(data), size_(size), seed_(seed) {}
  Result Read(char* buffer, size_t size, size_t* got, int) override {
    if (pos_ >= size_) return Result::kClosed;
    seed_ = static_cast<uint8_t>(seed_ * 73 + 41);
    size_t n = std::min({size, size_ - pos_, static_cast<size_t>(seed_ % 64 + 1) * static_cast<size_t>(seed_ & 1 ? 1 : 997)});
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(data_[pos_ + i]);
    pos_ += n;
    *got = n;
    return Result::kData;
  }
  bool Stopped() const override { return false; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint8_t seed_;
};

class CountingFile : public BodyFile {
 public:
  void Write(const char*, size_t size) override {
    position_ += static_cast<int64_t>(size);
    if (position_ > limit_) __builtin_trap();  // more body than bytes of input
  }
  void Reserve(int64_t) override {}
  void CutAtPosition() override {}
  void Empty() override { position_ = 0; }
  int64_t Position() const override { return position_; }
  void ReadBack(int64_t, char*, size_t) override { __builtin_trap(); }  // the reader never reads back
  int64_t limit_ = 0;

 private:
  int64_t position_ = 0;
};

class CheckedEvents : public HttpEvents {
 public:
  void WorkBegin(int64_t expected) override {
    if (expected < 0) __builtin_trap();
    expected_ = expected;
    last_ = 0;
  }
  void Work(int64_t count) override {
    if (count <= last_ || (expected_ > 0 && count > expected_)) __builtin_trap();
    last_ = count;
  }
  void Idle() override {}

 private:
  int64_t expected_ = 0, last_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  PieceSource source(data + 1, size - 1, data[0]);
  CheckedEvents events;
  ResponseReader reader(source, &events);
  CountingFile file;
  file.limit_ = static_cast<int64_t>(size);
  const HttpUrl base = ParseHttpUrl("http://cache.example/dir/page?x=1");
  try {
    for (int responses = 0; responses < 4; ++responses) {
      ResponseHead head;
      if (reader.ReadHead(&head) != ResponseReader::HeadResult::kHead) break;
      CookieJar jar;
      for (const std::string& c : head.FindAll("Set-Cookie")) jar.Store(base, c);
      (void)jar.HeaderFor(base);
      if (const std::string* location = head.Find("Location")) {
        try {
          HttpUrl next = ResolveLocation(base, *location);
          for (char c : next.target + next.host)
            if (static_cast<unsigned char>(c) <= 0x20) __builtin_trap();  // would break the request line
        } catch (const Error&) {
        }
      }
      BodyFraming framing = FrameBody(head);
      if (reader.ReadBody(framing, &file, -1) != BodyEnd::kComplete) break;
    }
  } catch (const Error&) {
  }
  return 0;
}
