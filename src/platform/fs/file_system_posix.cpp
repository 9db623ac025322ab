/*
 * Implements FileSystem with POSIX calls. Backslashes in paths become slashes, and failures become
 * Error or FileResult values carrying strerror's text. Temp files own a descriptor through the
 * move-only Fd, and an exclusive non-blocking flock takes the place of an unshared open. Flush
 * runs fsync on a worker through RunBesideCaller. CopyReplacing copies in 64 KiB pieces, calling
 * its callback between pieces.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/fs/beside_caller.h"
#include "platform/fs/file_system.h"

namespace {

// The program joins paths with a backslash; here that is the folder separator too.
std::string NativePath(std::string path) {
  // For example "d\x.part" becomes "d/x.part".
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string SystemText(int code) { return std::strerror(code); }

// Reads errno, so it must be called straight after the failing call.
FileResult LastResult(bool ok) {
  if (ok) return {};
  return {false, SystemText(errno)};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // The moved-from owner is left at -1, so only one of them closes the descriptor.
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ~Fd() { Reset(); }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

class PosixTempFile final : public TempFile {
 public:
  explicit PosixTempFile(Fd fd) : fd_(std::move(fd)) {}
  void Close() override { fd_.Reset(); }

  void Write(const char* data, size_t size) override {
    // write may take fewer bytes than asked; the loop advances by what it took until everything is
    // written.
    while (size > 0) {
      ssize_t written = ::write(fd_.get(), data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        Fail();
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
  }

  // Sets the length with ftruncate, padding with zeros or cutting; the position is not moved.
  void Reserve(int64_t size) override {
    if (::ftruncate(fd_.get(), size) != 0) Fail();
  }

  // Drops every byte past the current position.
  void CutAtPosition() override { Reserve(Position()); }

  void MoveTo(int64_t position) override {
    if (::lseek(fd_.get(), position, SEEK_SET) < 0) Fail();
  }

  // Moves to the start first, so later writes begin at offset 0 of the now empty file.
  void Empty() override {
    if (::lseek(fd_.get(), 0, SEEK_SET) < 0) Fail();
    Reserve(0);
  }

  int64_t Position() const override {
    // An lseek of 0 from SEEK_CUR reads the position without moving it.
    off_t position = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (position < 0) Fail();
    return position;
  }

  void ReadBack(int64_t offset, char* data, size_t size) override {
    while (size > 0) {
      // pread leaves the file position alone, so writing goes on where it was.
      ssize_t got = ::pread(fd_.get(), data, size, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Fail();
      // End of file reached before size bytes were read.
      if (got == 0) throw Error("The file is shorter than what it held");
      data += got;
      size -= static_cast<size_t>(got);
      offset += got;
    }
  }

 private:
  // Reads errno at the throw; [[noreturn]] means Write's loop never advances by a negative count.
  [[noreturn]] static void Fail() { throw Error(SystemText(errno)); }
  Fd fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  // keep: the bytes stay and the position is at their end; otherwise the file is emptied.
  static std::unique_ptr<TempFile> Open(const std::string& path, bool keep) {
    // The mode is reduced by the umask; O_CLOEXEC keeps the descriptor out of child processes.
    Fd fd(::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    // The lock stands in for an unshared open; the file is emptied only once it is ours.
    // Only a file with bytes is truncated: a truncation to zero makes ext4 flush the whole body
    // when the file is closed.
    struct stat info {};
    // Each step runs only when the one before succeeded, so errno belongs to the step that failed;
    // on the throw, Fd closes the descriptor. LOCK_NB fails at once when another holder has the
    // lock.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &info) != 0 ||
        (!keep && info.st_size > 0 && ::ftruncate(fd.get(), 0) != 0) ||
        (keep && ::lseek(fd.get(), 0, SEEK_END) < 0))
      throw Error(CreateFileErrorText(path, SystemText(errno)));
    return std::make_unique<PosixTempFile>(std::move(fd));
  }

  std::unique_ptr<TempFile> CreateTemp(const std::string& path) override { return Open(path, false); }
  std::unique_ptr<TempFile> ContinueTemp(const std::string& path) override { return Open(path, true); }

  bool Exists(const std::string& path) override {
    struct stat info {};
    // A directory counts as not existing.
    return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }

  FileResult Delete(const std::string& path) override {
    return LastResult(::unlink(NativePath(path).c_str()) == 0);
  }

  FileResult Rename(const std::string& from, const std::string& to) override {
    // A second name that cannot replace anything, then the first one goes.
    const std::string source = NativePath(from);
    // link fails with EEXIST when to exists, so nothing is replaced; if unlink then fails, the
    // file keeps both names.
    if (::link(source.c_str(), NativePath(to).c_str()) != 0) return LastResult(false);
    return LastResult(::unlink(source.c_str()) == 0);
  }

  std::optional<int64_t> Size(const std::string& path) override {
    struct stat info {};
    if (::stat(NativePath(path).c_str(), &info) != 0) return std::nullopt;
    return info.st_size;
  }

  FileResult Flush(const std::string& path, const std::function<bool()>& while_flushing) override {
    // The file's bytes, then its folder, which holds the name it was just given.
    const std::string native = NativePath(path);
    return RunBesideCaller(
        [native] {
          Fd file(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
          if (file.get() < 0 || ::fsync(file.get()) != 0) return LastResult(false);
          const size_t slash = native.find_last_of('/');
          // The folder is the path up to and including its last slash ("d/" for "d/x.part"), or
          // "." when there is none.
          Fd folder(::open(slash == std::string::npos ? "." : native.substr(0, slash + 1).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
          return LastResult(folder.get() >= 0 && ::fsync(folder.get()) == 0);
        },
        while_flushing);
  }

  FileResult CopyReplacing(const std::string& from, const std::string& to,
                           const std::function<bool()>& while_copying) override {
    Fd source(::open(NativePath(from).c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return LastResult(false);
    // O_TRUNC empties a target that exists, which is how it is replaced.
    Fd target(::open(NativePath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (target.get() < 0) return LastResult(false);
    char buffer[65536];
    for (;;) {
      ssize_t got = ::read(source.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return LastResult(false);
      // End of the source: the copy succeeded.
      if (got == 0) return {};
      for (ssize_t done = 0; done < got;) {
        ssize_t put = ::write(target.get(), buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return LastResult(false);
        done += put;
      }
      // Runs after each piece has been written in full; ending here leaves what was copied so far
      // in the target.
      if (while_copying && !while_copying()) return {false, kCopyEnded};
    }
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<PosixFileSystem>(); }
