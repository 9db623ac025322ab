#pragma once
// Memory in the program's own address space, for messages whose answer is written through a
// pointer that the system does not carry across processes (the status bar's SB_GET*).
#include <windows.h>

#include <string>

namespace e2e {

class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
  size_t size() const { return size_; }
  std::string Read(size_t size) const;

 private:
  HANDLE process_;
  void* address_;
  size_t size_;
};

}  // namespace e2e
