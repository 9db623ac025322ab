#pragma once
// The open file a response body is written into. The client sizes it once when a length is
// announced, writes each piece as it arrives, and cuts it back to what was written.
#include <cstddef>
#include <cstdint>

class BodyFile {
 public:
  virtual ~BodyFile() = default;
  // Writes at the current position and advances it. Throws Error with the system's text.
  virtual void Write(const char* data, size_t size) = 0;
  // Sets the file's size, keeping the position. Throws Error with the system's text.
  virtual void Reserve(int64_t size) = 0;
  // Ends the file at the current position.
  virtual void CutAtPosition() = 0;
  // Size 0, position 0.
  virtual void Empty() = 0;
  virtual int64_t Position() const = 0;
  // Reads size bytes that were written at offset, keeping the position (a continued fetch
  // compares what it is sent again with what the file holds). Throws Error when they cannot all
  // be read.
  virtual void ReadBack(int64_t offset, char* data, size_t size) = 0;
};

// A view of another BodyFile that passes every call on to it: a wrapper derives from it and
// overrides only what it does differently.
class ForwardingBodyFile : public BodyFile {
 public:
  explicit ForwardingBodyFile(BodyFile& file) : file_(file) {}
  void Write(const char* data, size_t size) override { file_.Write(data, size); }
  void Reserve(int64_t size) override { file_.Reserve(size); }
  void CutAtPosition() override { file_.CutAtPosition(); }
  void Empty() override { file_.Empty(); }
  int64_t Position() const override { return file_.Position(); }
  void ReadBack(int64_t offset, char* data, size_t size) override { file_.ReadBack(offset, data, size); }

 protected:
  BodyFile& file_;
};
