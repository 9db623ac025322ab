// The stack of running jobs: which job Stop acts on while jobs nest, and when the window hears
// that the first job began and the last is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/job.h"

namespace {

class HeardJobs final : public JobStack::Watcher {
 public:
  void FirstJobBegins() override { heard.push_back("first begins"); }
  void LastJobOver() override { heard.push_back("last over"); }
  std::vector<std::string> heard;
};

TEST(JobStack, StopActsOnTheInnermostJobPastItsLinkCheck) {
  JobStack jobs;
  Job outer(jobs);
  outer.MoveTo(JobStep::Encoder);
  {
    // A second Start inside the encoder wait, still at its link check (its question is up).
    Job inner(jobs);
    jobs.StopInnermost();
    EXPECT_TRUE(outer.Stop().Stopped());
    EXPECT_FALSE(inner.Stop().Stopped());
    outer.Stop().Clear();

    inner.MoveTo(JobStep::Fetch);
    jobs.StopInnermost();
    EXPECT_TRUE(inner.Stop().Stopped());
    EXPECT_FALSE(outer.Stop().Stopped());

    // Over, with its report still up: Stop is the outer job's again.
    inner.MoveTo(JobStep::Over);
    EXPECT_EQ(jobs.Innermost(), &outer);
  }
  EXPECT_EQ(jobs.Innermost(), &outer);
}

TEST(JobStack, AStepEnteredEndsWithItsScope) {
  JobStack jobs;
  Job job(jobs);
  job.MoveTo(JobStep::Fetch);
  {
    const auto copy = job.Enter(JobStep::Copy);
    EXPECT_EQ(job.Step(), JobStep::Copy);
  }
  EXPECT_EQ(job.Step(), JobStep::Fetch);
}

TEST(JobStack, TheEndOfTheSessionStopsEveryJobPastItsLinkCheck) {
  JobStack jobs;
  Job outer(jobs);
  outer.MoveTo(JobStep::Encoder);
  Job inner(jobs);  // at its link check
  jobs.EndSession();
  EXPECT_TRUE(outer.Stop().Stopped());
  EXPECT_FALSE(inner.Stop().Stopped());
  EXPECT_TRUE(outer.SessionEnded());
  EXPECT_TRUE(inner.SessionEnded());
}

TEST(JobStack, TheWatcherHearsTheFirstJobAndTheLastOnly) {
  HeardJobs watcher;
  JobStack jobs;
  jobs.Watch(&watcher);
  {
    Job outer(jobs);
    { Job inner(jobs); }
    EXPECT_EQ(watcher.heard, std::vector<std::string>{"first begins"});
  }
  EXPECT_EQ(watcher.heard, (std::vector<std::string>{"first begins", "last over"}));
  { Job again(jobs); }
  EXPECT_EQ(watcher.heard.size(), 4u);
}

}  // namespace
