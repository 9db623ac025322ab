#include "job/running_jobs.h"

#include <iterator>

namespace {

std::string PathKey(const std::string& path) {
  std::string key;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Keep a leading "\\" (a network path); elsewhere "a\\b" is "a\b".
    if (c == '\\' && key.size() > 1 && key.back() == '\\') continue;
    key += c;
  }
  return key;
}

}  // namespace

bool SamePath(const std::string& a, const std::string& b) { return PathKey(a) == PathKey(b); }

RunningJobs::Entry RunningJobs::Add(const JobNames& names) {
  jobs_.push_back(names);
  return Entry(*this, std::prev(jobs_.end()));
}

bool RunningJobs::Uses(const std::string& path) const {
  for (const JobNames& job : jobs_)
    if (!job.target.empty() && (SamePath(job.target, path) || SamePath(job.temp, path))) return true;
  return false;
}
