#include <windows.h>

#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/fs/beside_caller.h"
#include "platform/fs/file_system.h"
#include "platform/scope_exit.h"
#include "platform/win32/system_text.h"
#include "platform/win32/unique_handle.h"

namespace {

FileResult LastResult(BOOL ok) {
  if (ok) return {};
  return {false, SystemErrorText(GetLastError())};
}

class WinTempFile final : public TempFile {
 public:
  explicit WinTempFile(HANDLE handle) : handle_(handle) {}

  void Close() override { handle_.Reset(); }

  void Write(const char* data, size_t size) override {
    while (size > 0) {
      DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(handle_.get(), data, chunk, &written, nullptr)) Fail();
      data += written;
      size -= written;
    }
  }

  void Reserve(int64_t size) override {
    int64_t keep = Position();
    Seek(size);
    if (!SetEndOfFile(handle_.get())) Fail();
    Seek(keep);
  }

  void CutAtPosition() override {
    if (!SetEndOfFile(handle_.get())) Fail();
  }

  void MoveTo(int64_t position) override { Seek(position); }

  void Empty() override {
    Seek(0);
    CutAtPosition();
  }

  int64_t Position() const override {
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(handle_.get(), zero, &position, FILE_CURRENT)) Fail();
    return position.QuadPart;
  }

  void ReadBack(int64_t offset, char* data, size_t size) override {
    // A read moves the one file pointer the writes use: it is put back however the read ends.
    const int64_t at = Position();
    const ScopeExit keep([this, at] {
      LARGE_INTEGER target{};
      target.QuadPart = at;
      SetFilePointerEx(handle_.get(), target, nullptr, FILE_BEGIN);
    });
    Seek(offset);
    while (size > 0) {
      DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
      DWORD got = 0;
      if (!ReadFile(handle_.get(), data, chunk, &got, nullptr)) Fail();
      if (got == 0) throw Error("The file is shorter than what it held");
      data += got;
      size -= got;
    }
  }

 private:
  [[noreturn]] static void Fail() { throw Error(SystemErrorText(GetLastError())); }

  void Seek(int64_t to) {
    LARGE_INTEGER target{};
    target.QuadPart = to;
    if (!SetFilePointerEx(handle_.get(), target, nullptr, FILE_BEGIN)) Fail();
  }

  FileHandle handle_;
};

class WinFileSystem final : public FileSystem {
 public:
  std::unique_ptr<TempFile> CreateTemp(const std::string& path) override { return Open(path, false); }
  std::unique_ptr<TempFile> ContinueTemp(const std::string& path) override { return Open(path, true); }

  bool Exists(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  FileResult Delete(const std::string& path) override {
    return LastResult(DeleteFileA(path.c_str()));
  }

  FileResult Rename(const std::string& from, const std::string& to) override {
    // No MOVEFILE_REPLACE_EXISTING and no MOVEFILE_COPY_ALLOWED: a rename in place or nothing.
    return LastResult(MoveFileExA(from.c_str(), to.c_str(), 0));
  }

  FileResult CopyReplacing(const std::string& from, const std::string& to,
                           const std::function<bool()>& while_copying) override {
    // A copy of our own in pieces rather than CopyFileExA: Wine never calls its progress routine,
    // and the caller's step must run as the copy goes.
    FileHandle source(CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source) return LastResult(FALSE);
    FileHandle target(CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!target) return LastResult(FALSE);
    std::vector<char> buffer(kCopyPiece);
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(source.get(), buffer.data(), kCopyPiece, &got, nullptr)) return LastResult(FALSE);
      if (got == 0) return {};
      for (DWORD done = 0; done < got;) {
        DWORD put = 0;
        if (!WriteFile(target.get(), buffer.data() + done, got - done, &put, nullptr)) return LastResult(FALSE);
        done += put;
      }
      if (while_copying && !while_copying()) return {false, kCopyEnded};
    }
  }

  std::optional<int64_t> Size(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  FileResult Flush(const std::string& path, const std::function<bool()>& while_flushing) override {
    // FlushFileBuffers needs a handle that may write; others may keep the file open meanwhile.
    auto file = std::make_shared<FileHandle>(CreateFileA(path.c_str(), GENERIC_WRITE,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!*file) return LastResult(FALSE);
    // The flush owns its handle: it may go on after the wait for it has ended.
    return RunBesideCaller([file] { return LastResult(FlushFileBuffers(file->get())); }, while_flushing);
  }

 private:
  // keep: the bytes stay and the position is at their end; otherwise the file is emptied.
  static std::unique_ptr<TempFile> Open(const std::string& path, bool keep) {
    // Share mode 0: nobody else may open the file while the body is written into it.
    // OPEN_ALWAYS, and emptying only a file that has bytes: truncating a new file to zero makes
    // some file systems (ext4 under Wine) write the whole body out when it is closed, which
    // would hold up the window for a large video.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
      throw Error(CreateFileErrorText(path, SystemErrorText(GetLastError())));
    auto file = std::make_unique<WinTempFile>(handle);
    LARGE_INTEGER size{}, zero{};
    const bool ok = GetFileSizeEx(handle, &size) &&
                    (keep ? SetFilePointerEx(handle, zero, nullptr, FILE_END) != 0
                          : (size.QuadPart == 0 || SetEndOfFile(handle)));
    if (!ok) throw Error(CreateFileErrorText(path, SystemErrorText(GetLastError())));
    return file;
  }

  static constexpr DWORD kCopyPiece = 1 << 20;
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<WinFileSystem>(); }
