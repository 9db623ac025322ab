#pragma once
// The jobs that have not ended yet, with their files once they are known. A job started during
// another job's encoder wait must not touch the files that job still reads and writes; and a
// request to close the window waits until no job is left.
#include <list>
#include <string>

#include "job/job_names.h"

class RunningJobs {
 public:
  class Entry {
   public:
    Entry(RunningJobs& owner, std::list<JobNames>::iterator it) : owner_(&owner), it_(it) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    Entry(Entry&& other) noexcept : owner_(other.owner_), it_(other.it_) { other.owner_ = nullptr; }
    ~Entry() {
      if (owner_) owner_->jobs_.erase(it_);
    }
    // Gives a job begun before its files were known those files.
    void SetNames(const JobNames& names) { *it_ = names; }
    // Whether another running job uses path as its target or temporary file.
    bool OthersUse(const std::string& path) const { return owner_->Uses(path, &*it_); }

   private:
    RunningJobs* owner_;
    std::list<JobNames>::iterator it_;
  };

  // Registers a job, from the click that starts it, until the returned entry is destroyed; its
  // files come with SetNames once the link check knows them.
  Entry Begin(const JobNames& names = {});
  bool Empty() const { return jobs_.empty(); }
  // Whether a running job uses path as its target or temporary file, however either is spelled
  // (SameFile); except, when given, one job's own.
  bool Uses(const std::string& path, const JobNames* except = nullptr) const;

 private:
  std::list<JobNames> jobs_;
};
