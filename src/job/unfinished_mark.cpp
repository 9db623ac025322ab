#include "job/unfinished_mark.h"

#include "job/earlier_file.h"
#include "platform/error.h"

std::string UnfinishedMarkName(const std::string& target) { return target + "~unfinished"; }

FileResult UnfinishedMark::Make(const std::function<bool()>& while_flushing) {
  try {
    files_.CreateTemp(name_)->Close();
  } catch (const Error& e) {
    return {false, e.what()};
  }
  made_ = true;
  // On the disk before the target is: a power cut must never leave a target without its mark.
  return files_.Flush(name_, while_flushing);
}

void UnfinishedMark::Remove() {
  if (!made_) return;
  if (files_.Delete(name_)) made_ = false;
}

void RecoverUnfinished(FileSystem& files, const JobNames& names) {
  const std::string mark = UnfinishedMarkName(names.target);
  if (files.Exists(mark)) {
    if (files.Exists(names.target)) {
      // The download it was made from is still there; without one, the target is the download
      // renamed, and it is continued from.
      if (files.Exists(names.temp))
        files.Delete(names.target);
      else
        files.Rename(names.target, names.temp);
    }
    if (!files.Exists(names.target)) files.Delete(mark);
  }
  RecoverSetAside(files, names.target);
}
