/*
 * Turns a byte stream into one HTTP response at a time. ReadHead fills a ResponseHead from
 * CRLF-ended lines, FrameBody decides from the status and headers how the body is delimited, and
 * ReadBody hands the body to a BodyFile by length, by chunks or until close. Each step reads on
 * from where the previous one left the buffer. All reading goes through one fixed receive buffer
 * whose unread bytes lie between begin_ and end_. Bytes past the end of one response stay buffered
 * for the next, and Clear drops them. Progress goes out as WorkBegin plus running Work totals, and
 * the source's Stopped flag is checked after each event so that it can end a body early.
 */
#include "platform/http/http_response.h"

#include <cstring>
#include <exception>
#include <limits>

#include "platform/ascii.h"
#include "platform/error.h"

namespace {

// These two helpers throw FetchFailure so that a close part way through a response (kLost) can be
// told apart from a pause longer than allowed (kStalled).
[[noreturn]] void ThrowClosed() { throw FetchFailure(FetchFailure::Kind::kLost, kClosedGracefully); }
[[noreturn]] void ThrowStalled() { throw FetchFailure(FetchFailure::Kind::kStalled, "Read Timeout"); }

// Strips only spaces and tabs from both ends; an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Splits at every comma, trims each piece and drops empty ones, so "a, ,b," yields just "a" and
// "b".
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = value.find(',', start);
    std::string item = Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Takes the second space-separated word as a code of one to three decimal digits. "HTTP/1.1 200
// OK" gives 200; a missing word, "20x" or "2000" gives -1. Extra spaces before the word are
// skipped.
int StatusCode(const std::string& line) {
  size_t s = line.find(' ');
  if (s == std::string::npos) return -1;
  size_t b = line.find_first_not_of(' ', s);
  if (b == std::string::npos) return -1;
  size_t e = line.find(' ', b);
  std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
  if (word.empty() || word.size() > 3) return -1;
  int code = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

int64_t ParseLength(const std::string& text) {
  // Nineteen digits is the most an int64_t can hold. The per-digit check below catches values of
  // that length above the maximum, so "9223372036854775807" passes and "9223372036854775808" gives
  // -1.
  if (text.empty() || text.size() > 19) return -1;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    int d = c - '0';
    // v * 10 + d would pass the maximum exactly when v exceeds (max - d) / 10, so the test runs
    // before the multiply.
    if (v > (std::numeric_limits<int64_t>::max() - d) / 10) return -1;
    v = v * 10 + d;
  }
  return v;
}

// Scans in received order, so the first of repeated headers wins; the pointer is into headers and
// lasts only while that vector is unchanged.
const std::string* ResponseHead::Find(const std::string& name) const {
  for (const auto& h : headers)
    if (AsciiEqualNoCase(h.first, name)) return &h.second;
  return nullptr;
}

std::vector<std::string> ResponseHead::FindAll(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& h : headers)
    if (AsciiEqualNoCase(h.first, name)) values.push_back(h.second);
  return values;
}

// Looks through every header of that name, so "Connection: keep-alive" followed by a later
// "Connection: close" still finds "close".
bool ResponseHead::HasToken(const std::string& name, const std::string& token) const {
  for (const std::string& value : FindAll(name))
    for (const std::string& item : SplitList(value))
      if (AsciiEqualNoCase(item, token)) return true;
  return false;
}

BodyFraming FrameBody(const ResponseHead& head) {
  BodyFraming f;
  // 1xx, 204 and 304 never carry a body, whatever their headers say.
  if ((head.code >= 100 && head.code < 200) || head.code == 204 || head.code == 304) return f;

  // Codings from all Transfer-Encoding headers are joined into one list before judging, so "gzip"
  // on one line and "chunked" on another count as two codings.
  std::vector<std::string> codings;
  for (const std::string& value : head.FindAll("Transfer-Encoding"))
    for (const std::string& item : SplitList(value)) codings.push_back(item);
  const std::vector<std::string> lengths = head.FindAll("Content-Length");

  // Transfer-Encoding outranks Content-Length. Anything but a single "chunked" coding, such as
  // "gzip, chunked", throws rather than being guessed at.
  if (!codings.empty()) {
    if (codings.size() != 1 || !AsciiEqualNoCase(codings[0], "chunked"))
      throw Error("Unsupported Transfer-Encoding");
    f.kind = BodyFraming::kChunked;
    f.had_both = !lengths.empty();
    return f;
  }
  // Every Content-Length value, across repeated headers and comma lists, must parse and equal the
  // first. "5, 5" frames 5 bytes, while "5, 6" or an empty value throws.
  if (!lengths.empty()) {
    int64_t length = -1;
    for (const std::string& value : lengths) {
      std::vector<std::string> items = SplitList(value);
      if (items.empty()) throw Error("Invalid Content-Length");
      for (const std::string& item : items) {
        int64_t v = ParseLength(item);
        if (v < 0 || (length >= 0 && v != length)) throw Error("Invalid Content-Length");
        length = v;
      }
    }
    f.kind = BodyFraming::kLength;
    f.length = length;
    return f;
  }
  // With neither header, the body runs until the server closes.
  f.kind = BodyFraming::kUntilClose;
  return f;
}

// Reads hex digits from the start, so "1a;name=x" gives 26. Blanks may follow the digits, then
// only a ';' that starts extensions, which are ignored.
int64_t ParseChunkSize(const std::string& line) {
  size_t i = 0;
  int64_t v = 0;
  while (i < line.size()) {
    char c = line[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // Same overflow test as ParseLength, applied before shifting in the next hex digit.
    if (v > (std::numeric_limits<int64_t>::max() - d) / 16) throw Error("Invalid chunk size");
    v = v * 16 + d;
    ++i;
  }
  // A line with no leading hex digit, including an empty one, is refused.
  if (i == 0) throw Error("Invalid chunk size");
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] != ';') throw Error("Invalid chunk size");
  return v;
}

// The receive buffer is allocated once here. Only a reference to source is kept, so the source
// must outlive the reader.
ResponseReader::ResponseReader(ByteSource& source, HttpEvents* events)
    : source_(source), events_(events), buffer_(new char[kReceiveBuffer]) {}

ByteSource::Result ResponseReader::Fill(int pause_ms) {
  // An emptied buffer restarts at its front, so all of its space is free again.
  if (begin_ == end_) begin_ = end_ = 0;
  // Unread bytes move to the front only when less than a block of room is left after them and
  // consumed room lies before them. For example, with begin_ 100000 and end_ 110000 only 21072
  // bytes remain, so 10000 bytes move and 121072 become free.
  if (kReceiveBuffer - end_ < kWorkBlock && begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  size_t got = 0;
  ByteSource::Result r = source_.Read(buffer_.get() + end_, kReceiveBuffer - end_, &got, pause_ms);
  // Only kData advances end_; every other result leaves the buffer as it was.
  if (r == ByteSource::Result::kData) end_ += got;
  return r;
}

ResponseReader::LineResult ResponseReader::ReadLine(std::string* line, size_t limit,
                                                    const char* too_long, int pause_ms) {
  // scanned counts bytes already searched without finding a LF, so each pass looks only at bytes
  // that newly arrived.
  size_t scanned = 0;
  for (;;) {
    const char* start = buffer_.get() + begin_;
    const void* lf = std::memchr(start + scanned, '\n', Buffered() - scanned);
    if (lf) {
      size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
      // n excludes the LF but includes any CR, so a line of exactly limit bytes before its LF is
      // still accepted.
      if (n > limit) throw Error(too_long);
      // A trailing CR is stripped when present, so lines ended by a bare LF are read too.
      size_t len = (n > 0 && start[n - 1] == '\r') ? n - 1 : n;
      line->assign(start, len);
      // Consumes the line and its LF; any bytes after it stay buffered for the next read.
      begin_ += n + 1;
      return LineResult::kLine;
    }
    scanned = Buffered();
    // With no LF yet, more than limit buffered bytes already proves the line too long, which
    // bounds memory before the next fill.
    if (scanned > limit) throw Error(too_long);
    switch (Fill(pause_ms)) {
      case ByteSource::Result::kData: break;
      case ByteSource::Result::kClosed: return LineResult::kClosed;
      case ByteSource::Result::kTimedOut: return LineResult::kTimedOut;
      case ByteSource::Result::kStopped: return LineResult::kStopped;
    }
  }
}

ResponseReader::HeadResult ResponseReader::ReadHead(ResponseHead* head, int pause_ms) {
  *head = ResponseHead();
  // head was reset just above, so a throw leaves no fields from an earlier response.
  std::string line;
  LineResult r = ReadLine(&line, kMaxLineBytes, "Status line too long", pause_ms);
  if (r == LineResult::kStopped) throw NotConnected();
  if (r == LineResult::kTimedOut) ThrowStalled();
  if (r != LineResult::kLine) {
    // A close with nothing buffered means the server sent no byte of this response, which is
    // reported apart from a close part way through the status line.
    if (!HasBuffered()) return HeadResult::kClosedAtOnce;
    ThrowClosed();
  }
  head->status_line = line;
  head->code = StatusCode(line);
  // Only status lines that start with "HTTP/1." but not "HTTP/1.0" leave http10 false; any other
  // version text counts as HTTP/1.0.
  head->http10 = line.rfind("HTTP/1.", 0) != 0 || line.rfind("HTTP/1.0", 0) == 0;

  // The status line counts toward kMaxHeadBytes; line ends do not.
  size_t total = line.size();
  for (;;) {
    r = ReadLine(&line, kMaxLineBytes, "Header line too long", pause_ms);
    if (r == LineResult::kStopped) throw NotConnected();
    if (r == LineResult::kTimedOut) ThrowStalled();
    if (r != LineResult::kLine) ThrowClosed();
    // The empty line ends the head. Body bytes that arrived with it stay buffered for ReadBody.
    if (line.empty()) return HeadResult::kHead;
    total += line.size();
    if (total > kMaxHeadBytes) throw Error("Response headers too large");
    // The count is checked before adding, so at most kMaxHeaderCount headers are stored.
    if (head->headers.size() >= kMaxHeaderCount) throw Error("Too many response headers");
    size_t colon = line.find(':');
    // Folded lines and lines without a name are refused (RFC 9112 §5.2).
    if (colon == std::string::npos || colon == 0 || line[0] == ' ' || line[0] == '\t' ||
        line.find_first_of(" \t") < colon)
      throw Error("Invalid response header");
    // Names are kept as received; values lose surrounding blanks, and an empty value is allowed.
    head->headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
}

void ResponseReader::Deliver(size_t size, BodyFile* file) {
  // With a null file the bytes are dropped, but they are consumed either way so the framing stays
  // in step.
  if (file) file->Write(buffer_.get() + begin_, size);
  begin_ += size;
}

// Returns Fill's result unchanged when nothing is thrown. Only Error is intercepted; any other
// exception passes straight through.
ByteSource::Result ResponseReader::FillKeeping(int pause_ms, BodyFile* file, int64_t* count) {
  std::exception_ptr failure;
  try {
    return Fill(pause_ms);
  } catch (const Error&) {
    failure = std::current_exception();
  }
  // A reset loses nothing that did arrive: a continued fetch goes on after the last byte, and the
  // count shown ends at it (raised outside the catch, as the event may handle the window's messages).
  const size_t part = Buffered();
  // When called from ReadCounted this is fewer than the current block, so it never reaches past
  // the body's length.
  if (part > 0) {
    Deliver(part, file);
    *count += static_cast<int64_t>(part);
    if (events_) events_->Work(*count);
  }
  std::rethrow_exception(failure);
}

BodyEnd ResponseReader::ReadCounted(int64_t length, BodyFile* file, int pause_ms) {
  // count is the number of bytes given to the file so far; every Work event reports this running
  // total, not a delta.
  int64_t count = 0;
  // What came with the headers (or the chunk line) is reported at once, as one piece of at most
  // a block.
  if (HasBuffered()) {
    // Capped at length so that bytes of a following response stay buffered. With 100 bytes after
    // the head and a length of 50, 50 are delivered and 50 remain.
    size_t take = static_cast<size_t>(std::min<int64_t>(std::min(Buffered(), kWorkBlock), length));
    Deliver(take, file);
    count += static_cast<int64_t>(take);
    if (events_) events_->Work(count);
    if (source_.Stopped()) return BodyEnd::kStopped;
  }
  while (count < length) {
    // Waits for a full block, or the last partial one, before delivering, so Work comes about once
    // per kWorkBlock. Apart from a first piece, a 70000-byte body goes out as 32768, 32768 and
    // 4464 bytes.
    size_t block = static_cast<size_t>(std::min<int64_t>(kWorkBlock, length - count));
    while (Buffered() < block) {
      ByteSource::Result r = FillKeeping(pause_ms, file, &count);
      if (r == ByteSource::Result::kData) continue;
      // Keep what did arrive: it was validly received.
      size_t part = Buffered();
      if (part > 0) {
        Deliver(part, file);
        count += static_cast<int64_t>(part);
        // Counted even after a stop: the last count shown is what the file was given.
        if (events_) events_->Work(count);
      }
      // A stop takes precedence over a close or timeout, whether the source reported it or an
      // event handler caused it.
      if (r == ByteSource::Result::kStopped || source_.Stopped()) return BodyEnd::kStopped;
      return r == ByteSource::Result::kClosed ? BodyEnd::kClosedEarly : BodyEnd::kTimedOut;
    }
    Deliver(block, file);
    count += static_cast<int64_t>(block);
    if (events_) events_->Work(count);
    if (source_.Stopped()) return BodyEnd::kStopped;
  }
  return BodyEnd::kComplete;
}

BodyEnd ResponseReader::ReadUntilClose(BodyFile* file, int pause_ms) {
  // Handles a first piece the same way as ReadCounted, but with no length cap.
  int64_t count = 0;
  if (HasBuffered()) {
    size_t take = std::min(Buffered(), kWorkBlock);
    count += static_cast<int64_t>(take);
    Deliver(take, file);
    if (events_) events_->Work(count);
    if (source_.Stopped()) return BodyEnd::kStopped;
  }
  for (;;) {
    ByteSource::Result r = ByteSource::Result::kData;
    // Keeps filling until a whole block is buffered or the source stops giving data.
    while (Buffered() < kWorkBlock) {
      r = FillKeeping(pause_ms, file, &count);
      if (r != ByteSource::Result::kData) break;
    }
    size_t take = std::min(Buffered(), kWorkBlock);
    if (take > 0) {
      Deliver(take, file);
      count += static_cast<int64_t>(take);
      if (events_) events_->Work(count);  // after a stop too, as above
    }
    if (r == ByteSource::Result::kStopped || source_.Stopped()) return BodyEnd::kStopped;
    // After a close, buffered bytes still go out a block at a time; the body is complete only when
    // none remain.
    if (r == ByteSource::Result::kClosed) {
      if (HasBuffered()) continue;
      return BodyEnd::kComplete;
    }
    if (r == ByteSource::Result::kTimedOut) return BodyEnd::kTimedOut;
  }
}

BodyEnd ResponseReader::ReadChunked(BodyFile* file, int pause_ms) {
  std::string line;
  // Maps a failed line read to the body's end. A stop while waiting for a chunk line gives
  // kStoppedInLine.
  auto line_end = [](LineResult r) {
    return r == LineResult::kClosed ? BodyEnd::kClosedEarly
           : r == LineResult::kTimedOut ? BodyEnd::kTimedOut
                                         : BodyEnd::kStoppedInLine;
  };
  for (;;) {
    LineResult r = ReadLine(&line, kMaxChunkLineBytes, "Chunk size line too long", pause_ms);
    if (r != LineResult::kLine) return line_end(r);
    int64_t size = ParseChunkSize(line);
    // A zero-size chunk ends the data; its extensions are ignored like any others.
    if (size == 0) break;
    // Each chunk opens its own progress range, so the Work totals start again at every chunk.
    if (events_) events_->WorkBegin(size);
    BodyEnd end = ReadCounted(size, file, pause_ms);
    // A stop inside a chunk leaves its line end and the next chunk line unread.
    if (end == BodyEnd::kStopped) return BodyEnd::kStoppedInLine;
    if (end != BodyEnd::kComplete) return end;
    // The chunk data must be followed at once by an empty line (its CRLF); any other bytes there
    // throw.
    r = ReadLine(&line, kMaxChunkLineBytes, "Chunk size line too long", pause_ms);
    if (r != LineResult::kLine) return line_end(r);
    if (!line.empty()) throw Error("Invalid chunk");
  }
  // Trailer fields, up to the empty line; read within the header limits and ignored.
  size_t total = 0, count = 0;
  // Trailer lines count against the same limits as headers but are neither parsed nor kept.
  for (;;) {
    LineResult r = ReadLine(&line, kMaxLineBytes, "Header line too long", pause_ms);
    if (r != LineResult::kLine) return line_end(r);
    if (line.empty()) return BodyEnd::kComplete;
    total += line.size();
    if (total > kMaxHeadBytes) throw Error("Response headers too large");
    if (++count > kMaxHeaderCount) throw Error("Too many response headers");
  }
}

BodyEnd ResponseReader::ReadBody(const BodyFraming& framing, BodyFile* file, int pause_ms) {
  switch (framing.kind) {
    case BodyFraming::kNone:
      return BodyEnd::kComplete;
    case BodyFraming::kLength:
      // A zero length completes without any WorkBegin event.
      if (framing.length == 0) return BodyEnd::kComplete;
      if (events_) events_->WorkBegin(framing.length);
      return ReadCounted(framing.length, file, pause_ms);
    case BodyFraming::kUntilClose:
      // A WorkBegin size of 0 marks a total that is not known in advance.
      if (events_) events_->WorkBegin(0);
      return ReadUntilClose(file, pause_ms);
    case BodyFraming::kChunked:
      // Chunked bodies raise WorkBegin once per chunk, inside ReadChunked.
      return ReadChunked(file, pause_ms);
  }
  // Reached only for a kind outside the enum.
  return BodyEnd::kComplete;
}
