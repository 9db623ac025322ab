/*
 * Tests the check a job makes of its link before fetching. It covers which links are refused and
 * with which dialog, the identifier taken, and the target, temporary and address names built from
 * link, folder and format. It also covers the overwrite question and the refusal of files another
 * running job holds. Each check runs inside a Job on a JobStack; once the job has its names, later
 * checks on the same stack see them until the job ends. A file system fake answers only Exists,
 * and fake windows record dialogs as "error: " or "ask: " text and give scripted answers.
 */
#include <gtest/gtest.h>

#include <set>

#include "job/link_check.h"
#include "platform/error.h"
#include "tests/support/fake_job_window.h"

namespace {

// Only Exists is part of the link check.
class ExistingFiles final : public FileSystem {
 public:
  // Exists matches these strings exactly, so other spellings of a path are not found here.
  std::set<std::string> files;
  // Every other operation throws or fails, so a check that used one would show it.
  std::unique_ptr<TempFile> CreateTemp(const std::string&) override { throw Error("not here"); }
  std::unique_ptr<TempFile> ContinueTemp(const std::string&) override { throw Error("not here"); }
  bool Exists(const std::string& path) override { return files.count(path) > 0; }
  FileResult Delete(const std::string&) override { return {false, "not here"}; }
  FileResult Rename(const std::string&, const std::string&) override { return {false, "not here"}; }
  FileResult CopyReplacing(const std::string&, const std::string&, const std::function<bool()>&) override {
    return {false, "not here"};
  }
  std::optional<int64_t> Size(const std::string&) override { return std::nullopt; }
  FileResult Flush(const std::string&, const std::function<bool()>&) override { return {false, "not here"}; }
};

// The link check of a job begun now, among the running ones; the job ends with the check.
std::optional<JobNames> Check(const LinkCheckInput& input, JobWindow& window, FileSystem& files,
                              JobStack& running) {
  // The job joins running only until Check returns, so its names hold nothing afterward.
  Job job(running);
  return CheckLink(input, window, files, job);
}

// A job that runs with names already known.
struct NamedJob {
  // With its names set, the job holds those files for as long as this object lives.
  NamedJob(JobStack& running, const JobNames& names) : job(running) { job.SetNames(names); }
  Job job;
};

const std::string kSample = "http://youtube.com/watch?v=tcxhOGyrCtI";
const std::string kNoVideo = "error: No video to download";
const std::string kInvalid = "error: Invalid link. Example: http://youtube.com/watch?v=tcxhOGyrCtI";

struct LinkCase {
  std::string link;
  // The dialog is empty when none is expected.
  std::string dialog;  // empty: none
  std::string id;      // when accepted
};

class LinkCheckTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkCheckTable, RefusesOrTakesTheIdentifier) {
  const LinkCase& c = GetParam();
  FakeJobWindow window;
  ExistingFiles files;
  JobStack running;
  std::optional<JobNames> names = Check({c.link, "C:\\Videos", 0}, window, files, running);
  if (c.dialog.empty()) {
    ASSERT_TRUE(names);
    EXPECT_EQ(names->video_id, c.id);
    EXPECT_TRUE(window.dialogs.empty());
  } else {
    EXPECT_FALSE(names);
    EXPECT_EQ(window.dialogs, std::vector<std::string>{c.dialog});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkCheckTable,
    ::testing::Values(LinkCase{"", kNoVideo, ""},
                      LinkCase{"http://YOUTUBE.COM/watch?v=tcxhOGyrCtI", kNoVideo, ""},
                      LinkCase{"http://youtube.com/watch?V=tcxhOGyrCtI", kInvalid, ""},
                      LinkCase{"v=abcdefghijk youtube.com", "", "abcdefghijk"},
                      LinkCase{kSample + "&feature=related", "", "tcxhOGyrCtI"},
                      LinkCase{"http://youtube.com/watch?v=  tcxhOGyrCtI", "", "tcxhOGyrC"},
                      LinkCase{"http://youtube.com/watch?nav=1&v=tcxhOGyrCtI", kInvalid, ""},
                      LinkCase{"http://youtube.com/watch?v=", "", ""},
                      LinkCase{" \t" + kSample + " \r\n", "", "tcxhOGyrCtI"},
                      LinkCase{"http://youtube.com/watch?v=a-b_C9", "", "a-b_C9"},
                      // A character beyond ASCII is neither trimmed nor allowed.
                      LinkCase{"http://youtube.com/watch?v=abc\xA0", kInvalid, ""},
                      LinkCase{"http://youtube.com/watch?v=ab\xE9", kInvalid, ""},
                      LinkCase{"http://youtube.com/watch?v=ab.cd", kInvalid, ""}));

struct NamesCase {
  std::string link;
  std::string folder;
  int format;
  std::string target;
  std::string url;
};

class JobNamesTable : public ::testing::TestWithParam<NamesCase> {};

TEST_P(JobNamesTable, FormsTargetTemporaryFileAndAddress) {
  const NamesCase& c = GetParam();
  FakeJobWindow window;
  ExistingFiles files;
  JobStack running;
  std::optional<JobNames> names = Check({c.link, c.folder, c.format}, window, files, running);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->target, c.target);
  EXPECT_EQ(names->temp, c.target + "_");
  EXPECT_EQ(names->url, c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JobNamesTable,
    ::testing::Values(
        NamesCase{"http://youtube.com/watch?v=abc", "C:\\Videos", 0, "C:\\Videos\\abc.avi",
                  "http://cache.youtube.com/get_video?video_id=abc"},
        NamesCase{kSample, "C:\\My Videos", 1, "C:\\My Videos\\tcxhOGyrCtI.mpeg",
                  "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"},
        NamesCase{kSample, "D:\\", 2, "D:\\\\tcxhOGyrCtI.flv",
                  "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"},
        NamesCase{kSample, "C:\\V", 7, "C:\\V\\tcxhOGyrCtI.flv",
                  "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"},
        NamesCase{kSample, "C:\\V", -1, "C:\\V\\tcxhOGyrCtI.flv",
                  "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"},
        NamesCase{"http://youtube.com/watch?v=", "C:\\Videos", 0, "C:\\Videos\\.avi",
                  "http://cache.youtube.com/get_video?video_id="}));

TEST(LinkCheck, SampleLinkIsBuiltFromTheSiteDomain) {
  // The sample link in the message is built from the site's domain, not stored as a whole.
  EXPECT_EQ(InvalidLinkMessage(), "Invalid link. Example: " + kSample);
}

struct OverwriteCase {
  Answer answer;
  bool goes_on;
};

class OverwriteQuestion : public ::testing::TestWithParam<OverwriteCase> {};

// Only a No answer ends the job; Yes and a closed question both let it go on.
TEST_P(OverwriteQuestion, OnlyNoEndsTheJob) {
  FakeJobWindow window;
  window.answers = {GetParam().answer};
  ExistingFiles files;
  files.files = {"C:\\Videos\\tcxhOGyrCtI.flv"};
  JobStack running;
  std::optional<JobNames> names = Check({kSample, "C:\\Videos", 2}, window, files, running);
  EXPECT_EQ(names.has_value(), GetParam().goes_on);
  EXPECT_EQ(window.dialogs, std::vector<std::string>{
                            "ask: The target file already exists. Do you want overwrite it?"});
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestion,
                         ::testing::Values(OverwriteCase{Answer::Yes, true}, OverwriteCase{Answer::No, false},
                                           OverwriteCase{Answer::Closed, true}));

TEST(LinkCheck, NoQuestionWithoutAnExistingTarget) {
  FakeJobWindow window;
  ExistingFiles files;
  // Only the target of the chosen format raises the question, so an .avi beside an .flv job asks
  // nothing.
  files.files = {"C:\\Videos\\tcxhOGyrCtI.avi"};  // another format's file
  JobStack running;
  EXPECT_TRUE(Check({kSample, "C:\\Videos", 2}, window, files, running));
  EXPECT_TRUE(window.dialogs.empty());
}

TEST(LinkCheck, RefusesTheFilesOfARunningJob) {
  JobStack running;
  NamedJob entry(running, MakeJobNames("tcxhOGyrCtI", "C:\\Videos", 0));
  ExistingFiles files;
  files.files = {"C:\\Videos\\tcxhOGyrCtI.avi"};
  // All three spellings meet the running job's files: case, a trailing separator and the slash's
  // direction make no difference.
  for (const std::string folder : {"C:\\Videos", "c:\\VIDEOS\\", "C:/Videos"}) {
    FakeJobWindow window;
    EXPECT_FALSE(Check({kSample, folder, 0}, window, files, running)) << folder;
    ASSERT_EQ(window.dialogs.size(), 1u) << folder;
    EXPECT_EQ(window.dialogs[0].rfind("error: Another job is still working on \"", 0), 0u) << window.dialogs[0];
  }
  // Other files of the same video nest as usual.
  FakeJobWindow window;
  // Format 1 names an .mpeg target, which the running .avi job does not hold.
  EXPECT_TRUE(Check({kSample, "C:\\Videos", 1}, window, files, running));
}

// A window whose overwrite question runs something while it is up, as a nested handler would.
class QuestionWindow final : public FakeJobWindow {
 public:
  std::function<void()> during_question;
  Answer AskYesNo(const std::string& text) override {
    // The hook runs before the answer is given, as a handler nested in the question's message loop
    // would.
    if (during_question) during_question();
    return FakeJobWindow::AskYesNo(text);
  }
};

// The job takes its names before asking, so a check nested in the question meets them and is
// refused.
TEST(LinkCheck, AJobsFilesAreTakenWhileItsOverwriteQuestionIsUp) {
  JobStack running;
  ExistingFiles files;
  files.files = {"C:\\Videos\\tcxhOGyrCtI.avi"};
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    QuestionWindow window;
    window.answers = {answer};
    std::vector<std::string> second_dialogs;
    window.during_question = [&] {
      FakeJobWindow second;
      EXPECT_FALSE(Check({kSample, "C:\\Videos", 0}, second, files, running));
      second_dialogs = second.dialogs;
    };
    // A new job on each pass; it leaves the stack when the pass ends.
    Job job(running);
    EXPECT_EQ(CheckLink({kSample, "C:\\Videos", 0}, window, files, job).has_value(), answer == Answer::Yes);
    ASSERT_EQ(second_dialogs.size(), 1u);
    EXPECT_EQ(second_dialogs[0].rfind("error: Another job is still working on \"C:\\Videos\\tcxhOGyrCtI.avi\"", 0),
              0u)
        << second_dialogs[0];
    // The job holds the files for as long as the job runs, and not a moment longer.
    EXPECT_TRUE(running.Uses("C:\\Videos\\tcxhOGyrCtI.avi"));
  }
  // Once both passes end, neither job remains.
  EXPECT_TRUE(running.Empty());
}

TEST(LinkCheck, AFinishedJobNoLongerHoldsItsFiles) {
  JobStack running;
  { NamedJob entry(running, MakeJobNames("tcxhOGyrCtI", "C:\\Videos", 0)); }
  FakeJobWindow window;
  ExistingFiles files;
  EXPECT_TRUE(Check({kSample, "C:\\Videos", 0}, window, files, running));
  EXPECT_TRUE(running.Empty());
}

TEST(JobStack, AJobBegunBeforeItsFilesAreKnownCountsButHoldsNoFile) {
  JobStack running;
  {
    Job begun(running);
    EXPECT_FALSE(running.Empty());
    // A job with no names yet holds no path, not even an empty one.
    EXPECT_FALSE(running.Uses(""));
    EXPECT_FALSE(running.Uses("C:\\Videos\\tcxhOGyrCtI.avi"));
  }
  EXPECT_TRUE(running.Empty());
}

}  // namespace
