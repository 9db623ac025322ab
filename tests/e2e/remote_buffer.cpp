/*
 * Holds committed read-write memory inside another process from construction to destruction;
 * address() hands it to a message as LPARAM and Read copies its bytes back.
 */
#include "e2e/remote_buffer.h"

#include <stdexcept>

namespace e2e {

RemoteBuffer::RemoteBuffer(HANDLE process, size_t size)
    : process_(process),
      address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
      size_(size) {
  if (!address_) throw std::runtime_error("VirtualAllocEx failed");
}

RemoteBuffer::~RemoteBuffer() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

std::string RemoteBuffer::Read(size_t size) const {
  // The read is clamped to the buffer's size and cut to the bytes actually read, so a failed read
  // gives an empty string.
  std::string bytes(size < size_ ? size : size_, '\0');
  SIZE_T got = 0;
  ReadProcessMemory(process_, address_, bytes.data(), bytes.size(), &got);
  bytes.resize(got);
  return bytes;
}

}  // namespace e2e
