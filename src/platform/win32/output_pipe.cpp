#include "platform/win32/output_pipe.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;

// A name no other pipe has: this process, and a count of its pipes.
std::string UniquePipeName() {
  static std::atomic<unsigned> count{0};
  return "\\\\.\\pipe\\quelbrook-output-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(++count);
}

HANDLE NewEvent(bool manual_reset) { return CreateEventA(nullptr, manual_reset, FALSE, nullptr); }

}  // namespace

OutputPipe::~OutputPipe() { StopReading(); }

DWORD OutputPipe::Open() {
  ready_.Reset(NewEvent(true));
  quit_.Reset(NewEvent(true));
  read_done_.Reset(NewEvent(true));
  ended_.Reset(NewEvent(true));
  if (!ready_ || !quit_ || !read_done_ || !ended_) return GetLastError();
  const std::string name = UniquePipeName();
  // Overlapped on our side, so the reading can be ended while a read waits.
  const DWORD open_mode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
  read_end_.Reset(CreateNamedPipeA(name.c_str(), open_mode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0,
                                   kPipeBuffer, 0, nullptr));
  if (!read_end_) return GetLastError();
  write_end_.Reset(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!write_end_) return GetLastError();
  reader_ = std::thread([this] { Read(); });
  return ERROR_SUCCESS;
}

void OutputPipe::Read() {
  std::vector<char> buffer(kPipeBuffer);
  OVERLAPPED overlapped{};
  overlapped.hEvent = read_done_.get();
  for (;;) {
    ResetEvent(read_done_.get());
    DWORD count = 0;
    BOOL ok = ReadFile(read_end_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
      const HANDLE waits[] = {read_done_.get(), quit_.get()};
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIo(read_end_.get());
        // The buffer stays in use until the read has given up; what it got still counts.
        if (GetOverlappedResult(read_end_.get(), &overlapped, &count, TRUE)) Keep(buffer.data(), count);
        break;
      }
      ok = TRUE;
    }
    // Ends when every writer has closed its end (ERROR_BROKEN_PIPE), or on any other failure.
    if (!ok || !GetOverlappedResult(read_end_.get(), &overlapped, &count, FALSE)) break;
    Keep(buffer.data(), count);
  }
  SetEvent(ended_.get());
}

void OutputPipe::Keep(const char* bytes, DWORD count) {
  if (count == 0) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  pending_.append(bytes, count);
  if (pending_.size() > kPendingMax) {
    // The owner is held up (a dialog of a job inside this one's wait): the newest output matters.
    size_t cut = pending_.size() - kPendingMax / 2;
    const size_t line_end = pending_.find_first_of("\r\n", cut);
    pending_.erase(0, line_end == std::string::npos ? cut : line_end);
  }
  SetEvent(ready_.get());
}

std::string OutputPipe::Take() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (ready_) ResetEvent(ready_.get());
  return std::exchange(pending_, std::string());
}

void OutputPipe::Finish(DWORD wait_ms) {
  if (!reader_.joinable()) return;
  WaitForSingleObject(ended_.get(), wait_ms);
  StopReading();
}

void OutputPipe::StopReading() {
  if (!reader_.joinable()) return;
  SetEvent(quit_.get());
  reader_.join();
}
