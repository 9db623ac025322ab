#pragma once
// A pipe that a started program writes its output into, read on a thread of its own so the
// program never waits for the window's thread: what came is kept until the owner takes it, and a
// handle is signalled meanwhile, to be waited on beside the process and the window's messages.
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/unique_handle.h"

class OutputPipe {
 public:
  // At most this much waits for the owner; older output is dropped beyond it, whole lines first.
  static constexpr size_t kPendingMax = 1 << 20;

  OutputPipe() = default;
  ~OutputPipe();
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  // Makes the pipe and starts the reading. The system's error code when that fails.
  DWORD Open();
  // The end the program writes to, not inheritable (the starter makes it so for its start only).
  HANDLE WriteEnd() const { return write_end_.get(); }
  // Closes this process's copy of the write end once the program holds its own, so the reading
  // ends when the program's copy closes.
  void CloseWriteEnd() { write_end_.Reset(); }
  // Signalled while output waits to be taken.
  HANDLE Ready() const { return ready_.get(); }
  // What came since the last call.
  std::string Take();
  // The program has ended: waits up to wait_ms for the writers to close (a program it started
  // may hold the end on), then ends the reading. Take afterwards gives the rest.
  void Finish(DWORD wait_ms);

 private:
  void Read();
  void Keep(const char* bytes, DWORD count);
  void StopReading();

  FileHandle read_end_;
  FileHandle write_end_;
  KernelHandle ready_;    // manual reset: set while pending_ holds bytes
  KernelHandle quit_;     // tells the reading to end
  KernelHandle read_done_;  // the overlapped read's event
  KernelHandle ended_;    // the reading has ended
  std::mutex mutex_;
  std::string pending_;
  std::thread reader_;
};
