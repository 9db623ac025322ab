#pragma once
// A folder in memory behind the job's FileSystem, with the failures a real disk and other
// programs cause: an operation refused on a chosen file, a disk that fills up. Open files are
// unshared, as the program opens them on Windows. It keeps what each file was written to
// (a crash leaves what the disk holds) and how often the download was emptied.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/fs/file_system.h"

class SimFiles final : public FileSystem {
 public:
  enum class Op { kCreate, kReserve, kRename, kDelete, kCopy, kFlush };
  struct File {
    std::string data;
    bool open = false;
    int empties = 0;  // times the open file was emptied
  };
  using Folder = std::map<std::string, File>;

  // op fails whenever it is applied to path (the source of a rename or copy).
  void Fail(Op op, const std::string& path) { failing_.insert({op, path}); }
  // Runs as a flush begins; it may throw (a power cut in the write-through).
  std::function<void(const std::string& path)> before_flush;
  // Writes to path fail once it would hold more than bytes.
  void FillUpAt(const std::string& path, int64_t bytes) { full_at_[path] = bytes; }

  void Put(const std::string& path, std::string data) { folder_[path].data = std::move(data); }
  std::optional<std::string> Read(const std::string& path) const;
  const Folder& Files() const { return folder_; }
  int Empties(const std::string& path) const;
  // The files as the disk holds them now, and the disk brought back to such a state (every file
  // closed, as after the program was ended).
  Folder Snapshot() const { return folder_; }
  void Restore(Folder folder);

  std::unique_ptr<TempFile> CreateTemp(const std::string& path) override { return Open(path, false); }
  std::unique_ptr<TempFile> ContinueTemp(const std::string& path) override { return Open(path, true); }
  bool Exists(const std::string& path) override { return folder_.count(path) > 0; }
  FileResult Delete(const std::string& path) override;
  FileResult Rename(const std::string& from, const std::string& to) override;
  FileResult CopyReplacing(const std::string& from, const std::string& to,
                           const std::function<bool()>& while_copying) override;
  std::optional<int64_t> Size(const std::string& path) override;
  FileResult Flush(const std::string& path, const std::function<bool()>& while_flushing) override;

 private:
  class Handle;
  std::unique_ptr<TempFile> Open(const std::string& path, bool keep);
  bool Fails(Op op, const std::string& path) const { return failing_.count({op, path}) > 0; }

  Folder folder_;
  std::set<std::pair<Op, std::string>> failing_;
  std::map<std::string, int64_t> full_at_;
};
