// The standard error report: its text, its caption, and the catch at a window's boundary.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/ui/application.h"
#include "platform/ui/error_report.h"

namespace {

// A full stop is added when the last character's code is above '.' (0x2E). So '/' (0x2F), '\\',
// letters and digits gain one. '-' (0x2D), ')', '"', '\'' and '.' itself do not, and an empty text
// stays empty.
TEST(ErrorReportText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Key not found", "Key not found."},
      {"HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found."},
      {"Version 2", "Version 2."},
      {"Invalid data type for 'language'", "Invalid data type for 'language'"},
      {"Failed to create key \\SOFTWARE\\Velandor\\Quelbrook\\", "Failed to create key \\SOFTWARE\\Velandor\\Quelbrook\\."},
      {"Done.", "Done."},
      {"(x)", "(x)"},
      {"say \"hi\"", "say \"hi\""},
      {"a-", "a-"},
      {"a/", "a/."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ErrorReportText(c.message), c.shown) << c.message;
}

class ErrorReportTest : public ::testing::Test {
 protected:
  // The installed reporter records caption and text pairs instead of showing anything. TearDown
  // removes it so later tests see the default.
  void SetUp() override {
    app_.SetTitle("Quelbrook");
    ui::SetErrorReporter([this](const std::string& caption, const std::string& text) {
      shown_.emplace_back(caption, text);
    });
  }
  void TearDown() override { ui::SetErrorReporter(nullptr); }

  Application app_;
  std::vector<std::pair<std::string, std::string>> shown_;
};

TEST_F(ErrorReportTest, IsCaptionedWithTheApplicationTitle) {
  ui::ReportError(Error("Unable to load version info resource"));
  // The caption is read at each report, so a later title applies only to later reports.
  app_.SetTitle("Renamed");
  ui::ReportError(Error("Key not found"));
  EXPECT_EQ(shown_, (std::vector<std::pair<std::string, std::string>>{
                        {"Quelbrook", "Unable to load version info resource."}, {"Renamed", "Key not found."}}));
}

TEST_F(ErrorReportTest, TheCatchAtTheBoundaryReportsWhatWasThrownAndAnswersTheFallback) {
  // CallReporting returns the function's result. If the function throws, it reports the exception
  // and returns the fallback. Anything that is not an Error is reported as "Unknown error.".
  // Guarded reports the same way with no result.
  EXPECT_EQ(ui::CallReporting(-1, []() -> int { throw Error("Cannot create file"); }), -1);
  EXPECT_EQ(ui::CallReporting(-1, []() -> int { throw 42; }), -1);
  EXPECT_EQ(ui::CallReporting(-1, [] { return 7; }), 7);
  ui::Guarded([] { throw Error("HTTP/1.1 404 Not Found"); });
  EXPECT_EQ(shown_, (std::vector<std::pair<std::string, std::string>>{{"Quelbrook", "Cannot create file."},
                                                                        {"Quelbrook", "Unknown error."},
                                                                        {"Quelbrook", "HTTP/1.1 404 Not Found."}}));
}

TEST_F(ErrorReportTest, AReporterThatFailsStaysInsideTheReport) {
  // Even a reporter that throws leaves CallReporting returning its fallback, so the exception does
  // not escape the boundary.
  ui::SetErrorReporter([](const std::string&, const std::string&) { throw Error("no box"); });
  EXPECT_EQ(ui::CallReporting(-1, []() -> int { throw Error("Cannot create file"); }), -1);
}

}  // namespace
