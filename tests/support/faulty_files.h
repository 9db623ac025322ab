#pragma once
// The real file operations, except the ones a test makes fail (as when a file is open
// elsewhere); every change to a file (rename, copy, flush, delete) is recorded in order, so a
// test can tell which way a file went and what came first.
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs/beside_caller.h"
#include "platform/fs/file_system.h"

class FaultyFiles final : public FileSystem {
 public:
  enum class Op { Delete, Rename, Copy, Flush };
  static constexpr const char* kInUse = "The process cannot access the file because it is being used by another process.";

  // Makes op fail whenever it is applied to path (the source of a rename or copy). A failing copy
  // leaves a target half the source's length, as a copy broken off would.
  void Fail(Op op, const std::string& path) { failing_.insert({op, path}); }
  // "rename <from> -> <to>", "copy <from> -> <to>", "flush <path>" and "delete <path>", in order.
  std::vector<std::string> moves;
  // A flush takes this long, as on a slow disk.
  std::chrono::milliseconds slow_flush{0};

  std::unique_ptr<TempFile> CreateTemp(const std::string& path) override { return real_->CreateTemp(path); }
  std::unique_ptr<TempFile> ContinueTemp(const std::string& path) override { return real_->ContinueTemp(path); }
  bool Exists(const std::string& path) override { return real_->Exists(path); }
  FileResult Delete(const std::string& path) override {
    moves.push_back("delete " + path);
    if (Fails(Op::Delete, path)) return {false, kInUse};
    return real_->Delete(path);
  }
  FileResult Rename(const std::string& from, const std::string& to) override {
    moves.push_back("rename " + from + " -> " + to);
    if (Fails(Op::Rename, from)) return {false, kInUse};
    return real_->Rename(from, to);
  }
  FileResult CopyReplacing(const std::string& from, const std::string& to,
                           const std::function<bool()>& while_copying) override {
    moves.push_back("copy " + from + " -> " + to);
    if (Fails(Op::Copy, from)) {
      const std::optional<int64_t> size = real_->Size(from);
      if (std::unique_ptr<TempFile> part = real_->CreateTemp(to); part && size) {
        const std::string half(static_cast<size_t>(*size / 2), 'h');
        part->Write(half.data(), half.size());
      }
      return {false, kInUse};
    }
    return real_->CopyReplacing(from, to, while_copying);
  }
  std::optional<int64_t> Size(const std::string& path) override { return real_->Size(path); }
  FileResult Flush(const std::string& path, const std::function<bool()>& while_flushing) override {
    moves.push_back("flush " + path);
    if (Fails(Op::Flush, path)) return {false, kInUse};
    if (slow_flush.count() > 0) {
      // The flush may outlive this object once the wait for it has ended.
      return RunBesideCaller(
          [path, wait = slow_flush] {
            std::this_thread::sleep_for(wait);
            return MakeFileSystem()->Flush(path, nullptr);
          },
          while_flushing);
    }
    return real_->Flush(path, while_flushing);
  }

 private:
  bool Fails(Op op, const std::string& path) const { return failing_.count({op, path}) > 0; }
  std::set<std::pair<Op, std::string>> failing_;
  std::unique_ptr<FileSystem> real_ = MakeFileSystem();
};
