#pragma once
// The few file operations the download job uses, behind an interface so job flows can be
// tested without touching a real folder. Paths are the program's ANSI strings.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/body_file.h"

// The outcome of an operation whose failure the caller reports: the system's text on failure. It
// is read or dropped by name: a failure nobody looks at is a choice, written as one.
struct [[nodiscard]] FileResult {
  bool ok = true;
  std::string error;
  explicit operator bool() const { return ok; }
  // What follows is the same whether or not the operation succeeded (say, the next Start puts it right).
  void Drop() const {}
};

// An open file, read-write and shared with nobody; closed when destroyed.
class TempFile : public BodyFile {
 public:
  virtual void Close() = 0;
  // Moves the position to position, at most the file's size; every byte stays.
  virtual void MoveTo(int64_t position) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates the file, or empties and reuses one that exists, positioned at its start.
  // Throws Error "Cannot create file "<path>". " followed by the system's text.
  virtual std::unique_ptr<TempFile> CreateTemp(const std::string& path) = 0;
  // Opens the file to go on with it: made when missing, its bytes kept, positioned at their end.
  // Throws as CreateTemp.
  virtual std::unique_ptr<TempFile> ContinueTemp(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual FileResult Delete(const std::string& path) = 0;
  // Gives from the name to, in the same folder; fails when to exists, never replacing it.
  virtual FileResult Rename(const std::string& from, const std::string& to) = 0;
  // Copies from to to, replacing a target that exists; while_copying runs after every piece, and
  // when it returns false the copy ends there, failed, with what it wrote left in place.
  virtual FileResult CopyReplacing(const std::string& from, const std::string& to,
                                   const std::function<bool()>& while_copying) = 0;
  // The file's length in bytes; nothing when it cannot be read.
  virtual std::optional<int64_t> Size(const std::string& path) = 0;
  // Writes what the system holds of the file through to the disk, so that it survives a power
  // loss from now on. That can take seconds for a large file just written: while_flushing runs
  // every few milliseconds meanwhile, and when it returns false the wait ends at once, failed
  // (the flush goes on by itself).
  virtual FileResult Flush(const std::string& path, const std::function<bool()>& while_flushing) = 0;
};

// The system's file operations.
std::unique_ptr<FileSystem> MakeFileSystem();

// The failure of a copy that while_copying ended.
extern const char kCopyEnded[];

// The message of a failed create, shared by every implementation.
std::string CreateFileErrorText(const std::string& path, const std::string& system_text);
