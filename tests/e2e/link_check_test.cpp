// What Start refuses or asks before any byte is fetched: the link, an existing target, the port.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

using LinkCheck = JobFlow;

// std::filesystem::is_empty throws on a missing folder, and gtest reports that as a failure of the
// test.
bool FolderEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST_F(LinkCheck, RefusedLinksAreToldInAnErrorBox) {
  const std::string sample = SampleLink(window());
  std::string capital_v = sample;
  // Only the first "v=" becomes "V=", so the link differs from the sample by case alone.
  capital_v.replace(capital_v.find("v="), 2, "V=");
  // Each case pairs a link with its exact refusal text. An empty or foreign link has no video. A
  // link on the sample's site is invalid and quotes the sample when its key has the wrong case or
  // sits behind another parameter.
  const struct {
    std::string link;
    std::string text;
  } cases[] = {
      {"", "No video to download"},
      {"http://example.com/watch?v=tcxhOGyrCtI", "No video to download"},
      {capital_v, "Invalid link. Example: " + sample},
      {sample.substr(0, sample.find("v=")) + "nav=1&v=tcxhOGyrCtI", "Invalid link. Example: " + sample},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    window().SetText(Control::LinkAdvEdit, c.link);
    window().Click(Control::StartAdvToolButton);
    std::optional<Dialog> d = WaitDialog(program().pid());
    ASSERT_TRUE(d) << "no refusal";
    EXPECT_EQ(d->caption, "Error");
    EXPECT_EQ(d->text, c.text);
    EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(Press(*d, "OK"));
    ASSERT_TRUE(WaitGone(*d));
    EXPECT_TRUE(window().Answers());
    EXPECT_TRUE(window().Idle());
    EXPECT_EQ(window().Text(Control::LinkAdvEdit), c.link) << "a refusal changes nothing";
  }
  // Over all four cases nothing reached the proxy and nothing was written to the save folder.
  EXPECT_EQ(proxy_->Accepted(), 0);
  EXPECT_TRUE(FolderEmpty(folder_));
}

// How the overwrite question was answered, and whether the job then replaced the old target.
struct OverwriteCase {
  const char* name;
  // How the test answers: with a named button, with Escape through the box's own loop, or with
  // WM_CLOSE sent to the box.
  enum { kYes, kNo, kEscape, kClose } answer;
  bool replaced;
};

class Overwrite : public JobFlow, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, QuestionDecidesWhetherTheTargetIsReplaced) {
  const OverwriteCase& c = GetParam();
  // The case name is part of the identifier, so each parameter gets its own target file.
  const std::string id = std::string("over") + c.name;
  const std::string body = Body(3000, 4);
  // An existing target makes Start ask its question before fetching. The proxy's single answer is
  // queued before the job starts.
  WriteWhole(Target(id, kFlv), "the old video");
  proxy_->Connection().Request().Send(OkResponse(body));
  StartJob(id, kFlv);

  std::optional<Dialog> q = WaitDialog(program().pid());
  ASSERT_TRUE(q) << "no question";
  EXPECT_EQ(q->caption, "Information");
  EXPECT_EQ(q->text, "The target file already exists. Do you want overwrite it?");
  EXPECT_EQ(q->buttons, (std::vector<std::string>{"Yes", "No"}));
  switch (c.answer) {
    case OverwriteCase::kYes: ASSERT_TRUE(Press(*q, "Yes")); break;
    case OverwriteCase::kNo: ASSERT_TRUE(Press(*q, "No")); break;
    case OverwriteCase::kEscape: PressEscape(*q); break;
    case OverwriteCase::kClose: CloseBox(*q); break;
  }
  ASSERT_TRUE(WaitGone(*q));
  if (c.replaced) {
    // On a replace, the target must end up holding exactly the body, and the temporary file
    // (target plus "_") must be gone.
    ASSERT_TRUE(WaitUntil([&] { return ReadWhole(Target(id, kFlv)) == body && !FileExists(Temporary(id, kFlv)); }));
  } else {
    EXPECT_TRUE(window().Answers());
    EXPECT_TRUE(window().Idle());
    EXPECT_EQ(ReadWhole(Target(id, kFlv)), "the old video");
    EXPECT_FALSE(FileExists(Temporary(id, kFlv)));
    EXPECT_EQ(proxy_->Accepted(), 0);
  }
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

// A closed box counts as yes, since the target is expected to be replaced, while Escape leaves the
// old target.
INSTANTIATE_TEST_SUITE_P(Answers, Overwrite,
                         ::testing::Values(OverwriteCase{"Yes", OverwriteCase::kYes, true},
                                           OverwriteCase{"No", OverwriteCase::kNo, false},
                                           OverwriteCase{"Escape", OverwriteCase::kEscape, false},
                                           OverwriteCase{"Closed", OverwriteCase::kClose, true}),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) { return std::string(info.param.name); });

TEST_F(LinkCheck, PortThatIsNotAWholeNumberEndsTheJobBeforeAnyFile) {
  // Each port must be reported with the exact text quoting it, including the empty port and one
  // with a trailing space. The same identifier is reused because no file is ever made.
  for (const std::string port : {"abc", "", "80 ", "1x"}) {
    SCOPED_TRACE("port '" + port + "'");
    SetProxy("127.0.0.1", port);
    StartJob("badPort0001", kFlv);
    ExpectErrorReport("'" + port + "' is not a valid integer value.");
    EXPECT_TRUE(window().Answers());
    EXPECT_TRUE(window().Idle());
  }
  EXPECT_EQ(proxy_->Accepted(), 0);
  EXPECT_TRUE(FolderEmpty(folder_));
}

TEST_F(LinkCheck, ProxyBoxSwitchesTheHeightAndTheFields) {
  // The box starts ticked from SetUp, so each round unticks and then ticks again, checking each
  // direction twice.
  for (int round = 0; round < 2; ++round) {
    SetProxyBox(false);
    EXPECT_FALSE(window().Checked(Control::ProxyALCheckBox));
    EXPECT_EQ(window().ClientHeight(), window().Scale(251));
    EXPECT_FALSE(window().Enabled(Control::ServerALEdit));
    EXPECT_FALSE(window().Enabled(Control::PortALEdit));
    SetProxyBox(true);
    EXPECT_TRUE(window().Checked(Control::ProxyALCheckBox));
    EXPECT_EQ(window().ClientHeight(), window().Scale(286));
    EXPECT_TRUE(window().Enabled(Control::ServerALEdit));
    EXPECT_TRUE(window().Enabled(Control::PortALEdit));
  }
  // The proxy row's texts survive the switch.
  EXPECT_EQ(window().Text(Control::ServerALEdit), "127.0.0.1");
}

}  // namespace
}  // namespace e2e
