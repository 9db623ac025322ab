/*
 * Keeps the simulated download folder in memory as a map from path to file contents, with an open
 * flag and a count of times each file was emptied. Opened files are reached through Handle, which
 * holds only the path and looks its file up again on every call, so a file deleted, renamed or
 * replaced by Restore while a handle is open makes that handle's next call throw. Fails injects a
 * failure into an operation on a path, and full_at_ caps how large a write or reserve may make a
 * given file. The error texts mirror the system's messages so the client reports them as it would
 * real ones.
 */
#include "tests/sim/sim_files.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace {

const char kInUse[] = "The process cannot access the file because it is being used by another process.";
const char kMissing[] = "The system cannot find the file specified.";
const char kTaken[] = "Cannot create a file when that file already exists.";
const char kFull[] = "There is not enough space on the disk.";

}  // namespace

// An open file of the folder, found again by its name for every operation.
class SimFiles::Handle final : public TempFile {
 public:
  Handle(SimFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
  ~Handle() override { Close(); }

  // Marks the file closed only if it still exists under this path; a second Close, including the
  // one from the destructor, does nothing.
  void Close() override {
    if (closed_) return;
    closed_ = true;
    auto it = files_.folder_.find(path_);
    if (it != files_.folder_.end()) it->second.open = false;
  }
  void Write(const char* data, size_t size) override {
    File& file = Get();
    auto full = files_.full_at_.find(path_);
    // The cap is checked before anything is written, so a write that would pass it leaves the file
    // unchanged.
    if (full != files_.full_at_.end() && position_ + static_cast<int64_t>(size) > full->second) throw Error(kFull);
    // Writing past the end grows the file, with zero bytes in any gap before the position.
    if (file.data.size() < static_cast<size_t>(position_) + size)
      file.data.resize(static_cast<size_t>(position_) + size);
    std::memcpy(&file.data[static_cast<size_t>(position_)], data, size);
    position_ += static_cast<int64_t>(size);
  }
  void Reserve(int64_t size) override {
    File& file = Get();
    auto full = files_.full_at_.find(path_);
    // Resizing may also cut the file; new bytes are zeros, as the file's length is reserved before
    // its bytes arrive.
    if (files_.Fails(Op::kReserve, path_) || (full != files_.full_at_.end() && size > full->second)) throw Error(kFull);
    file.data.resize(static_cast<size_t>(size));
  }
  void CutAtPosition() override { Get().data.resize(static_cast<size_t>(position_)); }
  void Empty() override {
    File& file = Get();
    file.data.clear();
    // Counted so that a scenario can ask through Empties how often a file was started over.
    ++file.empties;
    position_ = 0;
  }
  int64_t Position() const override { return position_; }
  void ReadBack(int64_t offset, char* data, size_t size) override {
    File& file = Get();
    if (offset < 0 || static_cast<size_t>(offset) + size > file.data.size())
      throw Error("The file is shorter than what it held");
    std::memcpy(data, file.data.data() + offset, size);
  }
  void MoveTo(int64_t position) override {
    Get();
    // The position is clamped to the file's length, so moving past the end lands at the end.
    position_ = std::min(position, static_cast<int64_t>(Get().data.size()));
  }
  // Unlike MoveTo it is not clamped; Open uses it to start at the end of kept data.
  void SetPosition(int64_t position) { position_ = position; }

 private:
  File& Get() const {
    auto it = files_.folder_.find(path_);
    if (closed_ || it == files_.folder_.end()) throw Error("The handle is invalid.");
    return it->second;
  }
  SimFiles& files_;
  std::string path_;
  int64_t position_ = 0;
  bool closed_ = false;
};

std::optional<std::string> SimFiles::Read(const std::string& path) const {
  auto it = folder_.find(path);
  if (it == folder_.end()) return std::nullopt;
  return it->second.data;
}

int SimFiles::Empties(const std::string& path) const {
  auto it = folder_.find(path);
  return it == folder_.end() ? 0 : it->second.empties;
}

void SimFiles::Restore(Folder folder) {
  folder_ = std::move(folder);
  // Handles are not part of a saved folder, so every restored file counts as closed and may be
  // opened again.
  for (auto& [path, file] : folder_) file.open = false;
}

std::unique_ptr<TempFile> SimFiles::Open(const std::string& path, bool keep) {
  auto it = folder_.find(path);
  // A file already open cannot be opened a second time, as with a share-exclusive create.
  if (Fails(Op::kCreate, path) || (it != folder_.end() && it->second.open))
    throw Error(CreateFileErrorText(path, kInUse));
  File& file = folder_[path];
  file.open = true;
  // With keep the existing bytes stay and writing continues after them; otherwise the file starts
  // empty.
  if (!keep) file.data.clear();
  auto handle = std::make_unique<Handle>(*this, path);
  handle->SetPosition(static_cast<int64_t>(file.data.size()));
  return handle;
}

FileResult SimFiles::Delete(const std::string& path) {
  auto it = folder_.find(path);
  if (it == folder_.end()) return {false, kMissing};
  if (Fails(Op::kDelete, path) || it->second.open) return {false, kInUse};
  folder_.erase(it);
  return {};
}

FileResult SimFiles::Rename(const std::string& from, const std::string& to) {
  auto it = folder_.find(from);
  if (it == folder_.end()) return {false, kMissing};
  if (folder_.count(to)) return {false, kTaken};
  // A missing source is reported before a taken target, and both before an injected failure or an
  // open source.
  if (Fails(Op::kRename, from) || it->second.open) return {false, kInUse};
  File moved = std::move(it->second);
  folder_.erase(it);
  folder_[to] = std::move(moved);
  return {};
}

FileResult SimFiles::CopyReplacing(const std::string& from, const std::string& to,
                                   const std::function<bool()>& while_copying) {
  auto it = folder_.find(from);
  if (it == folder_.end()) return {false, kMissing};
  auto target = folder_.find(to);
  if (target != folder_.end() && target->second.open) return {false, kInUse};
  const std::string data = it->second.data;
  if (Fails(Op::kCopy, from)) {
    // An injected copy failure leaves the first half of the data at the target, as an interrupted
    // copy would.
    folder_[to].data = data.substr(0, data.size() / 2);  // a copy broken off
    return {false, kInUse};
  }
  constexpr size_t kPiece = size_t(1) << 20;
  std::string& copy = folder_[to].data;
  copy.clear();
  // The copy grows 1 MiB at a time with while_copying asked after each piece; an empty source
  // still gives one call, so the target then ends empty.
  for (size_t at = 0; at < data.size() || at == 0; at += kPiece) {
    copy.append(data, at, kPiece);
    if (while_copying && !while_copying()) return {false, kCopyEnded};
    if (data.empty()) break;
  }
  return {};
}

std::optional<int64_t> SimFiles::Size(const std::string& path) {
  auto it = folder_.find(path);
  if (it == folder_.end()) return std::nullopt;
  return static_cast<int64_t>(it->second.data.size());
}

FileResult SimFiles::Flush(const std::string& path, const std::function<bool()>& while_flushing) {
  if (!folder_.count(path)) return {false, kMissing};
  // The hook runs before the caller's callback and before any injected failure, so a scenario can
  // act at the moment of flushing even when it then fails.
  if (before_flush) before_flush(path);
  if (while_flushing && !while_flushing()) return {false, kCopyEnded};
  if (Fails(Op::kFlush, path)) return {false, "The request could not be performed because of an I/O device error."};
  return {};
}
