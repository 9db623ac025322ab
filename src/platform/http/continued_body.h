#pragma once
// How the body of a 206 answer goes into a file that already holds bytes: the part the file
// holds is compared, not written, and the progress counts the whole file.
#include <cstdint>

#include "platform/http/body_file.h"
#include "platform/http/http_client.h"

// The file as seen by the reader of a 206 body for bytes first to last of the file. Bytes below
// what the file held at the start must equal what it holds (otherwise FetchFailure kChanged, and
// nothing of that piece is written); the rest is appended; a byte past last is kChanged too.
class ContinuedFile final : public ForwardingBodyFile {
 public:
  ContinuedFile(BodyFile& file, int64_t first, int64_t last);

  void Write(const char* data, size_t size) override;
  void Reserve(int64_t) override {}  // the client sizes the file itself, once

  // The file offset after the last byte received.
  int64_t Next() const { return next_; }

 private:
  int64_t next_;
  const int64_t held_;
  const int64_t last_;
};

// The events of a 206 body, told as the whole file: one begin with its length (raised by the
// client), then counts from the range's start that never go below what was held, so the
// transfer text goes on where it stood.
class WholeFileEvents final : public HttpEvents {
 public:
  WholeFileEvents(HttpEvents* outer, int64_t first, int64_t held) : outer_(outer), first_(first), held_(held) {}

  // A chunk begins: the chunks before it count too.
  void WorkBegin(int64_t) override {
    done_ += current_;
    current_ = 0;
  }
  void Work(int64_t count) override;
  void Idle() override {
    if (outer_) outer_->Idle();
  }

 private:
  HttpEvents* outer_;
  const int64_t first_;
  const int64_t held_;
  int64_t done_ = 0;
  int64_t current_ = 0;
};

// The message of a continued fetch whose answer is not the rest of the same file.
extern const char kVideoChanged[];
