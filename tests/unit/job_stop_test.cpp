// The job's stop: what acts at once does so exactly once, and only while its step runs.
#include <gtest/gtest.h>

#include <string>

#include "job/job_stop.h"

namespace {

TEST(JobStop, AStepThatActsAtOnceIsEndedByTheStopOnce) {
  JobStop stop;
  int ends = 0;
  {
    const JobStop::AtOnce step(stop, [&] { ++ends; });
    EXPECT_EQ(ends, 0);
    stop.Set();
    EXPECT_EQ(ends, 1) << "not carried out before Set returned";
    stop.Set();
    EXPECT_EQ(ends, 1);
  }
  EXPECT_TRUE(stop.Stopped());
}

TEST(JobStop, AStepBegunAfterTheStopIsEndedAsItBegins) {
  JobStop stop;
  stop.Set();
  int ends = 0;
  const JobStop::AtOnce step(stop, [&] { ++ends; });
  EXPECT_EQ(ends, 1);
}

TEST(JobStop, OnlyTheStepThatRunsIsEnded) {
  JobStop stop;
  std::string ended;
  const JobStop::AtOnce outer(stop, [&] { ended += "outer "; });
  { const JobStop::AtOnce inner(stop, [&] { ended += "inner "; }); }
  { const JobStop::AtOnce finished(stop, [&] { ended += "finished "; }); }
  const JobStop::AtOnce last(stop, [&] { ended += "last "; });
  stop.Set();
  EXPECT_EQ(ended, "last ") << "a step that had ended was acted on, or more than the running one";
}

}  // namespace
