#pragma once
// Reading one HTTP/1.1 response from a stream of bytes: status line, headers, and the body in its
// framing (length, chunked, until close), with the begin/work events and bounded memory. Knows
// nothing of sockets, so it can be fed bytes by tests and the fuzzer.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/body_file.h"
#include "platform/http/http_client.h"

class ByteSource {
 public:
  enum class Result { kData, kClosed, kTimedOut, kStopped };
  // Waits for bytes and puts up to size of them at buffer (*got > 0 with kData). pause_ms is the
  // longest wait allowed without a byte; negative means no limit.
  virtual Result Read(char* buffer, size_t size, size_t* got, int pause_ms) = 0;
  // True once the client has been disconnected; checked after every event.
  virtual bool Stopped() const = 0;

 protected:
  ~ByteSource() = default;
};

struct ResponseHead {
  std::string status_line;  // as received, without its line end
  int code = -1;            // -1 when the second word is not a number
  bool http10 = false;      // an HTTP/1.0 (or older) response
  std::vector<std::pair<std::string, std::string>> headers;

  // The first value of a header (name in any case), or nullptr.
  const std::string* Find(const std::string& name) const;
  std::vector<std::string> FindAll(const std::string& name) const;
  // True when a token of the header's comma-separated values equals token (any case).
  bool HasToken(const std::string& name, const std::string& token) const;
};

struct BodyFraming {
  enum Kind { kNone, kLength, kChunked, kUntilClose } kind = kNone;
  int64_t length = 0;
  bool had_both = false;  // chunked and a Content-Length: the length is ignored
};

// How the body of this response is delimited (RFC 9112 §6.3). Throws Error for invalid framing.
BodyFraming FrameBody(const ResponseHead& head);

// Limits on what a server may make us hold.
constexpr size_t kMaxLineBytes = 8192;
constexpr size_t kMaxHeaderCount = 100;
constexpr size_t kMaxHeadBytes = 65536;
constexpr size_t kMaxChunkLineBytes = 1024;
constexpr size_t kWorkBlock = 32768;
// Room for several blocks, so that moving the unread rest to the front is rare and short.
constexpr size_t kReceiveBuffer = 131072;

enum class BodyEnd {
  kComplete,
  kClosedEarly,    // the server closed before the body's end
  kTimedOut,       // a pause longer than allowed
  kStopped,        // disconnected; nothing more was read
  kStoppedInLine,  // disconnected with a chunk line still to read
};

class ResponseReader {
 public:
  ResponseReader(ByteSource& source, HttpEvents* events);
  void SetEvents(HttpEvents* events) { events_ = events; }

  enum class HeadResult { kHead, kClosedAtOnce };
  // Reads a status line and its headers, with no pause longer than pause_ms (negative: no limit).
  // kClosedAtOnce: the server closed before sending a byte. Throws FetchFailure "Connection Closed
  // Gracefully." (kLost) for a close later in the head, "Read Timeout" (kStalled) for a longer pause;
  // Error: "Not Connected" after a disconnect, a limit's text for an oversized head.
  HeadResult ReadHead(ResponseHead* head, int pause_ms = -1);

  // Reads the body, writing it into file (nullptr: dropped). pause_ms as for ByteSource::Read.
  // Throws Error for a malformed chunked body.
  BodyEnd ReadBody(const BodyFraming& framing, BodyFile* file, int pause_ms);

  // Bytes received past what has been read so far.
  bool HasBuffered() const { return end_ > begin_; }
  // Forgets buffered bytes (a new connection).
  void Clear() { begin_ = end_ = 0; }

 private:
  enum class LineResult { kLine, kClosed, kTimedOut, kStopped };
  LineResult ReadLine(std::string* line, size_t limit, const char* too_long, int pause_ms);
  ByteSource::Result Fill(int pause_ms);
  // Fill within a body: when the source fails, what is buffered goes to the file first.
  ByteSource::Result FillKeeping(int pause_ms, BodyFile* file, int64_t* count);
  BodyEnd ReadCounted(int64_t length, BodyFile* file, int pause_ms);
  BodyEnd ReadUntilClose(BodyFile* file, int pause_ms);
  BodyEnd ReadChunked(BodyFile* file, int pause_ms);
  // Hands size buffered bytes to the file and consumes them.
  void Deliver(size_t size, BodyFile* file);
  size_t Buffered() const { return end_ - begin_; }

  ByteSource& source_;
  HttpEvents* events_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
};

// A non-negative decimal of digits only that fits 64 bits (as Content-Length is read), or -1.
int64_t ParseLength(const std::string& text);

// Parses a chunk-size line (hex size, optional extensions). Throws Error when it is not valid.
int64_t ParseChunkSize(const std::string& line);
