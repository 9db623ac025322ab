#pragma once
// A target that exists when a conversion begins: set aside in its folder under a name no job
// uses, so that it survives until a new target exists, and then either removed or put back.
#include <functional>
#include <string>

#include "job/unfinished_mark.h"
#include "platform/fs/file_system.h"

// The n-th name (from 1) an earlier target is set aside under. No target or temporary file
// ends this way, and a name already taken (say, left by a run that never finished) is passed
// over, never touched, while the target exists.
std::string SetAsideName(const std::string& target, int n);

// A run that never finished (the program ended in the middle) may have left the target set
// aside and no target: the newest file set aside becomes the target again, so the user is asked
// about it as before. Nothing happens when the target exists or nothing was set aside.
void RecoverSetAside(FileSystem& files, const std::string& target);

class EarlierFile {
 public:
  // mark: the target's, when one is made; it goes before the earlier file leaves its set-aside
  // name (back to its own, or for good), never after.
  EarlierFile(FileSystem& files, std::string target, UnfinishedMark* mark = nullptr)
      : files_(files), target_(std::move(target)), mark_(mark) {}
  EarlierFile(const EarlierFile&) = delete;
  EarlierFile& operator=(const EarlierFile&) = delete;
  // Puts the file back when neither Drop nor PutBack was reached.
  ~EarlierFile();

  // Moves an existing target to the first free set-aside name; nothing to do when there is none.
  FileResult SetAside();
  // A new target exists: writes it through to the disk (while_flushing runs meanwhile), then
  // removes the earlier file. It is kept when the new one could not be written through, or when
  // while_flushing returned false (a stop) before that was done: the wait then ends at once.
  // What to tell the user, or "".
  std::string Drop(const std::function<bool()>& while_flushing);
  // No new target: puts the earlier file back under its own name, first removing whatever the
  // failed run left there. What to tell the user, or "" when there was no earlier file.
  std::string PutBack();

 private:
  FileSystem& files_;
  std::string target_;
  UnfinishedMark* mark_;
  std::string aside_;  // empty while nothing is set aside
};
