#pragma once
// One started program shared by the job flows of a suite, and a fresh save folder and scripted
// proxy for every flow. The proxy is a scripted server of ours: the program sends it the
// absolute-form request for the cache host, which is never contacted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/flow_support.h"
#include "e2e/main_window.h"
#include "e2e/message_box.h"
#include "support/script_server.h"

namespace e2e {

class JobFlow : public ::testing::Test {
 protected:
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The shared program, started when there is none (or the last one ended).
  Program& program();
  MainWindow& window() { return *window_; }

  // Types the link, picks the format and presses Start (without waiting for the job).
  void StartJob(const std::string& video_id, int format);
  std::string Target(const std::string& video_id, int format) const;
  std::string Temporary(const std::string& video_id, int format) const { return Target(video_id, format) + "_"; }
  // Waits for the end of a job that makes its target: the temporary file gone, Start enabled.
  bool WaitJobDone(const std::string& video_id, int format, int timeout_ms = 60000);
  // Waits for the job's error report, checks it is the standard one with text, and closes it.
  void ExpectErrorReport(const std::string& text);
  // After a close request during a job that fails: the job's error report stays until it is
  // answered, and then the program ends.
  void ExpectReportAnsweredThenEnd();
  // Ticks or unticks the proxy box by a click, as a user does, and waits for the new height.
  void SetProxyBox(bool ticked);
  void SetProxy(const std::string& server, const std::string& port);

  std::string folder_;
  std::unique_ptr<ScriptServer> proxy_;
  std::unique_ptr<MainWindow> window_;

 private:
  static Program* program_;
};

}  // namespace e2e
