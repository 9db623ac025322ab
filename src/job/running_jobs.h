#pragma once
// The files of the jobs that have not ended yet. A job started during another job's encoder
// wait must not touch the files that job still reads and writes.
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

   private:
    RunningJobs* owner_;
    std::list<JobNames>::iterator it_;
  };

  // Registers a job until the returned entry is destroyed.
  Entry Add(const JobNames& names);
  // Whether a running job uses path as its target or temporary file.
  bool Uses(const std::string& path) const;

 private:
  std::list<JobNames> jobs_;
};

// Windows paths: letter case does not count and repeated separators name one.
bool SamePath(const std::string& a, const std::string& b);
