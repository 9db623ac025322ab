/*
 * A list keeps each Entry's iterator valid as other jobs come and go.
 */
#include "job/running_jobs.h"

#include <iterator>

#include "platform/fs/same_file.h"

RunningJobs::Entry RunningJobs::Begin(const JobNames& names) {
  jobs_.push_back(names);
  return Entry(*this, std::prev(jobs_.end()));
}

bool RunningJobs::Uses(const std::string& path, const JobNames* except) const {
  for (const JobNames& job : jobs_)
    if (&job != except && !job.target.empty() && (SameFile(job.target, path) || SameFile(job.temp, path)))
      return true;
  return false;
}
