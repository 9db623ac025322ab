#pragma once
// A mark beside a target while a job makes it: an empty file that says the file under the
// target's name (if any) is not yet a finished video. An encoder or a copy cut short by a power
// cut leaves a target that looks like any other; the mark tells the next Start to take it away
// and put the earlier file back. It is made, and on the disk, before anything writes the target,
// and goes only once the target is finished (written through, when an earlier file waits for
// that) or gone: never while the user's own file is under the target's name.
#include <functional>
#include <string>

#include "job/job_names.h"
#include "platform/fs/file_system.h"

std::string UnfinishedMarkName(const std::string& target);

class UnfinishedMark {
 public:
  UnfinishedMark(FileSystem& files, std::string target) : files_(files), name_(UnfinishedMarkName(target)) {}
  UnfinishedMark(const UnfinishedMark&) = delete;
  UnfinishedMark& operator=(const UnfinishedMark&) = delete;

  // Makes the mark and writes it through to the disk, while_flushing running meanwhile (as for
  // FileSystem::Flush). The system's text when that fails.
  FileResult Make(const std::function<bool()>& while_flushing);
  // The target is finished, or gone: the mark goes (nothing when it was never made).
  void Remove();

 private:
  FileSystem& files_;
  const std::string name_;
  bool made_ = false;
};

// What a run cut short left, put right before the next Start asks about the target: a target
// under a mark goes (or becomes the download again, when it is the download renamed), the mark
// goes once no target is left, and then the newest set-aside file comes back (RecoverSetAside).
void RecoverUnfinished(FileSystem& files, const JobNames& names);
