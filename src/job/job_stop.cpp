/*
 * Each AtOnce makes itself the stop's innermost holder and restores the outer one when destroyed;
 * Set runs only the innermost holder's action, at most once.
 */
#include "job/job_stop.h"

void JobStop::Set() {
  if (stopped_) return;
  stopped_ = true;
  if (at_once_) at_once_->Act();
}

JobStop::AtOnce::AtOnce(JobStop& stop, std::function<void()> act)
    : stop_(stop), act_(std::move(act)), outer_(stop.at_once_) {
  stop_.at_once_ = this;
  if (stop_.stopped_) Act();
}

JobStop::AtOnce::~AtOnce() { stop_.at_once_ = outer_; }

void JobStop::AtOnce::Act() {
  if (acted_ || !act_) return;
  acted_ = true;
  act_();
}
