// The download `make demo` offers, through its stand-in of the video cache (nginx answering the
// proxy request). Its own entry runs it: scripts/demo.sh with QB_DEMO_CHECK=1 starts the stand-in
// and passes its port and video; without them it fails. The test script leaves it out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/files.h"
#include "e2e/job_fixture.h"

namespace e2e {
namespace {

class Demo : public JobFlow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(port_ && video_) << "no demo stand-in running (QB_DEMO_CHECK=1 scripts/demo.sh runs it)";
    JobFlow::SetUp();
  }
  const char* port_ = std::getenv("QB_E2E_DEMO_PORT");
  const char* video_ = std::getenv("QB_E2E_DEMO_VIDEO");
};

TEST_F(Demo, DownloadThroughTheStandInCache) {
  SetProxy("127.0.0.1", port_);
  StartJob("demoVideo01", kFlv);
  ASSERT_TRUE(WaitJobDone("demoVideo01", kFlv));
  EXPECT_TRUE(SameBytes(ReadWhole(Target("demoVideo01", kFlv)), ReadWhole(WindowsPath(video_)).value_or("?")));
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

}  // namespace
}  // namespace e2e
