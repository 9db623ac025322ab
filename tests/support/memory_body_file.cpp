/*
 * Keeps the body as a string with a write position: writes overwrite or extend at that position,
 * Reserve records every size asked for, CutAtPosition drops what lies past the position, and
 * ReadBack copies out only bytes already present.
 */
#include "memory_body_file.h"

#include "platform/error.h"

void MemoryBodyFile::Write(const char* data, size_t size) {
  // With position 3 and a 4-byte write on 5 held bytes, end is 7, so the string grows to 7 before
  // the replace.
  size_t end = static_cast<size_t>(position_) + size;
  if (data_.size() < end) data_.resize(end);
  data_.replace(static_cast<size_t>(position_), size, data, size);
  position_ = static_cast<int64_t>(end);
}

void MemoryBodyFile::Reserve(int64_t size) {
  reserved_.push_back(size);
  if (!refuse_reserve.empty()) throw Error(refuse_reserve);
  // Large announced sizes are recorded, not allocated.
  if (size <= reserve_limit) data_.resize(static_cast<size_t>(size));
}

void MemoryBodyFile::CutAtPosition() { data_.resize(static_cast<size_t>(position_)); }

void MemoryBodyFile::Empty() {
  data_.clear();
  position_ = 0;
  ++empties_;
}

void MemoryBodyFile::ReadBack(int64_t offset, char* data, size_t size) {
  if (offset < 0 || static_cast<size_t>(offset) + size > data_.size()) throw Error("read past the end");
  data_.copy(data, size, static_cast<size_t>(offset));
}
