#pragma once
// A BodyFile in memory for tests: records what the client did to it, and can refuse a size.
#include <string>
#include <vector>

#include "platform/http/body_file.h"

class MemoryBodyFile : public BodyFile {
 public:
  void Write(const char* data, size_t size) override;
  void Reserve(int64_t size) override;
  void CutAtPosition() override;
  void Empty() override;
  int64_t Position() const override { return position_; }
  void ReadBack(int64_t offset, char* data, size_t size) override;

  // The file's bytes (a reserved size shows as zero bytes past what was written).
  const std::string& data() const { return data_; }
  // Sizes asked for by Reserve, in order.
  const std::vector<int64_t>& reserved() const { return reserved_; }
  int empties() const { return empties_; }
  // Bytes held before the fetch, as a file kept from an earlier one; positioned at their end.
  void Hold(const std::string& bytes) {
    data_ = bytes;
    position_ = static_cast<int64_t>(bytes.size());
  }
  // Reserve throws Error with this text when it is not empty; sizes above limit throw it too.
  std::string refuse_reserve;
  int64_t reserve_limit = int64_t(1) << 30;

 private:
  std::string data_;
  int64_t position_ = 0;
  std::vector<int64_t> reserved_;
  int empties_ = 0;
};
