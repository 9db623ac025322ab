#pragma once
// The rule for what a fetch may save: bytes become the video only when this job received them or
// proved them. Bytes kept from an earlier Start are proved when the answer that continues them
// matches the overlap: the client appends nothing before the bytes it was sent again compare equal
// to what the file holds, so the first byte appended proves all before it. A file emptied (the
// fetch from the start) holds nothing unproven.
#include <cstdint>

#include "platform/http/body_file.h"

// The temporary file as the fetch writes it, knowing whether what it holds may become the video.
class ProvenFile final : public ForwardingBodyFile {
 public:
  explicit ProvenFile(BodyFile& file) : ForwardingBodyFile(file), proven_(file.Position() == 0) {}

  void Write(const char* data, size_t size) override {
    file_.Write(data, size);
    if (size > 0) proven_ = true;
  }
  void Empty() override {
    file_.Empty();
    proven_ = true;
  }

  // How many bytes from the file's start may become the video: all up to the position once they
  // were received or proved, none before.
  int64_t VideoBytes() const { return proven_ ? file_.Position() : 0; }

 private:
  bool proven_;
};
