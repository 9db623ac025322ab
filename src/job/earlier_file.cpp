#include "job/earlier_file.h"

#include "job/report_text.h"

namespace {

constexpr int kSetAsideNames = 100;

}  // namespace

std::string SetAsideName(const std::string& target, int n) {
  return target + "~earlier" + (n > 1 ? std::to_string(n) : "");
}

void RecoverSetAside(FileSystem& files, const std::string& target) {
  if (files.Exists(target)) return;
  // Names are taken in order, so the newest is the last of the run from the first.
  std::string newest;
  for (int n = 1; n <= kSetAsideNames && files.Exists(SetAsideName(target, n)); ++n) newest = SetAsideName(target, n);
  // When it cannot be renamed the job makes a new target beside it, as when there was none.
  if (!newest.empty()) files.Rename(newest, target).Drop();
}

EarlierFile::~EarlierFile() {
  try {
    PutBack();
  } catch (...) {
    // Leaving by an error already: the file stays under its set-aside name.
  }
}

FileResult EarlierFile::SetAside() {
  if (!files_.Exists(target_)) return {};
  for (int n = 1; n <= kSetAsideNames; ++n) {
    const std::string aside = SetAsideName(target_, n);
    FileResult moved = files_.Rename(target_, aside);
    if (moved) {
      aside_ = aside;
      return {};
    }
    if (!files_.Exists(aside)) return moved;
  }
  return {false, "every name to set it aside under is taken"};
}

std::string EarlierFile::Drop(const std::function<bool()>& while_flushing) {
  if (aside_.empty()) return "";
  bool wait_ended = false;
  const auto waiting = [&] {
    if (while_flushing()) return true;
    wait_ended = true;
    return false;
  };
  // Deleting first could leave neither file after a power loss.
  FileResult flushed = files_.Flush(target_, waiting);
  // Written through, or told to the user as not: either way the new file is no half-made one now.
  if (mark_) mark_->Remove();
  if (!flushed) {
    std::string kept = std::move(aside_);
    aside_.clear();
    if (wait_ended)
      return "The new file was made, but Stop came before it was known to be on the disk; the earlier file is "
             "kept as " +
             Quoted(kept) + ".";
    return "The new file could not be written through to the disk (" + WithoutFullStop(flushed.error) +
           "); the earlier file is kept as " + Quoted(kept) + ".";
  }
  FileResult removed = files_.Delete(aside_);
  std::string kept = std::move(aside_);
  aside_.clear();
  if (removed) return "";
  return "The earlier file could not be removed (" + WithoutFullStop(removed.error) + "); it is kept as " +
         Quoted(kept) + ".";
}

std::string EarlierFile::PutBack() {
  if (aside_.empty()) return "";
  std::string kept = std::move(aside_);
  aside_.clear();
  FileResult cleared = files_.Exists(target_) ? files_.Delete(target_) : FileResult{};
  // Nothing is under the target's name now; the user's own file must never be found there with a mark.
  if (cleared && mark_) mark_->Remove();
  FileResult back = cleared ? files_.Rename(kept, target_) : cleared;
  if (back) return "The earlier file " + Quoted(target_) + " was kept.";
  return "The earlier file could not be put back (" + WithoutFullStop(back.error) + "); it is kept as " +
         Quoted(kept) + ".";
}
