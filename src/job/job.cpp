/*
 * Keeps the running jobs as a stack of pointers: each Job pushes itself when made and pops itself
 * when destroyed, so the order follows nesting, innermost last. The stack tells the watcher only
 * when it goes from empty to one job and back, finds the innermost stoppable job for Stop, and at
 * the end of the session stops every stoppable job from the innermost outwards, ending its
 * conversion at once when it has one.
 */
#include "job/job.h"

#include <algorithm>

#include "job/conversion.h"
#include "platform/fs/same_file.h"

Job::Job(JobStack& stack) : stack_(stack) { stack_.Push(*this); }

Job::~Job() { stack_.Pop(*this); }

bool Job::OthersUse(const std::string& path) const { return stack_.Uses(path, this); }

bool Job::SessionEnded() const { return stack_.SessionEnded(); }

void Job::EndNow() {
  stop_.Set();
  if (conversion_) conversion_->EndNow();
}

void JobStack::Push(Job& job) {
  if (jobs_.empty() && watcher_) watcher_->FirstJobBegins();
  jobs_.push_back(&job);
}

void JobStack::Pop(Job& job) {
  jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
  if (jobs_.empty() && watcher_) watcher_->LastJobOver();
}

bool JobStack::Uses(const std::string& path, const Job* except) const {
  for (const Job* job : jobs_) {
    const JobNames& names = job->Names();
    // A job whose target is still empty has not yet been given its names, so it claims no file.
    if (job != except && !names.target.empty() && (SameFile(names.target, path) || SameFile(names.temp, path)))
      return true;
  }
  return false;
}

Job* JobStack::Innermost() const {
  for (auto job = jobs_.rbegin(); job != jobs_.rend(); ++job)
    if ((*job)->Stoppable()) return *job;
  return nullptr;
}

void JobStack::StopInnermost() {
  if (Job* job = Innermost()) job->Stop().Set();
}

void JobStack::EndSession() {
  session_ended_ = true;
  for (auto job = jobs_.rbegin(); job != jobs_.rend(); ++job)
    if ((*job)->Stoppable()) (*job)->EndNow();
}
