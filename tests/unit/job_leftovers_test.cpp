// What a failed, stopped or empty job leaves behind, for every format, with and without an earlier
// target: the target's bytes or its absence, the earlier file under its own name, the download
// kept where the report says, and one report (none when the session ends: the program goes).
#include <gtest/gtest.h>

#include <optional>

#include "job/unfinished_mark.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/faulty_files.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"

namespace {

enum class Ending {
  EmptyAnswer,          // 200 with nothing in its body
  EncoderFailsMidFile,  // the encoder writes part of the target, then fails
  EncoderStopped,       // Stop while the encoder runs, after part of the target
  CopyFails,            // the FLV rename and then its copy fail, the copy part-way
  CopyStopped,          // the FLV rename fails, and Stop comes during the copy
  SessionEndsFetching,  // log-off during the fetch
  SessionEndsEncoding,  // log-off while the encoder runs, after part of the target
};

struct Row {
  Ending ending;
  int format;
  bool earlier;
};

std::string Name(const Row& row) {
  static const char* const endings[] = {"EmptyAnswer", "EncoderFailsMidFile", "EncoderStopped",
                                        "CopyFails",   "CopyStopped",         "SessionEndsFetching",
                                        "SessionEndsEncoding"};
  static const char* const formats[] = {"Avi", "Mpeg", "Flv"};
  return std::string(endings[static_cast<int>(row.ending)]) + formats[row.format] +
         (row.earlier ? "WithEarlier" : "Alone");
}

bool Encodes(int format) { return format != 2; }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (Ending ending : {Ending::EmptyAnswer, Ending::EncoderFailsMidFile, Ending::EncoderStopped, Ending::CopyFails,
                        Ending::CopyStopped, Ending::SessionEndsFetching, Ending::SessionEndsEncoding})
    for (int format : {0, 1, 2})
      for (bool earlier : {false, true}) {
        const bool encoder_row = ending == Ending::EncoderFailsMidFile || ending == Ending::EncoderStopped ||
                                 ending == Ending::SessionEndsEncoding;
        if (encoder_row && !Encodes(format)) continue;
        if ((ending == Ending::CopyFails || ending == Ending::CopyStopped) && Encodes(format)) continue;
        rows.push_back({ending, format, earlier});
      }
  return rows;
}

class Leftovers : public JobFixture<::testing::TestWithParam<Row>> {
 protected:
  Leftovers() {
    window.link = "http://youtube.com/watch?v=abcdefghijk";
    window.folder = folder.str();
    window.format = GetParam().format;
    auto faulty = std::make_unique<FaultyFiles>();
    files = faulty.get();
    MakeDownloader(FakeServices(http.Factory(), std::move(faulty)));
  }

  std::string Target() const {
    return folder / ("abcdefghijk" + std::string(window.format == 0 ? ".avi" : window.format == 1 ? ".mpeg" : ".flv"));
  }
  std::string Temp() const { return Target() + "_"; }

  // Every report of the job: the one it ends with and any it showed.
  std::vector<std::string> RunAndCollectReports() {
    std::vector<std::string> reports;
    if (const std::string report = Run(); !report.empty()) reports.push_back(report);
    for (const std::string& dialog : window.dialogs)
      if (dialog.rfind("error: ", 0) == 0) reports.push_back(dialog.substr(7));
    return reports;
  }

  JobTestFolder folder;
  FakeHttp http;
  FaultyFiles* files = nullptr;
};

TEST_P(Leftovers, NothingLostAndNothingHalfMade) {
  const Row row = GetParam();
  const std::string earlier_bytes = "the earlier video";
  if (row.earlier) WriteFile(Target(), earlier_bytes);
  http.script = {Begin(12), Data("part"), Data("more"), Data("rest")};
  std::string download = "partmorerest";  // what the temporary file keeps
  // The files as they were when the session-end call returned: the program may go right then.
  std::optional<bool> target_there_at_end;
  std::string target_at_end;

  switch (row.ending) {
    case Ending::EmptyAnswer:
      http.script = {Begin(0)};
      download.clear();
      break;
    case Ending::EncoderFailsMidFile:
    case Ending::EncoderStopped:
    case Ending::SessionEndsEncoding:
      runner->during_wait = [&](const FakeRunner::Call&) {
        WriteFile(Target(), "half a vid");
        if (row.ending == Ending::EncoderFailsMidFile) runner->outcome = {RunOutcome::Kind::Exited, 1, ""};
        if (row.ending == Ending::EncoderStopped) downloader->RequestStop();
        if (row.ending == Ending::SessionEndsEncoding) {
          downloader->EndSession();
          target_there_at_end = FileThere(Target());
          target_at_end = *target_there_at_end ? ReadFile(Target()) : "";
        }
      };
      break;
    case Ending::CopyFails:
      files->Fail(FaultyFiles::Op::Rename, Temp());
      files->Fail(FaultyFiles::Op::Copy, Temp());
      break;
    case Ending::CopyStopped:
      files->Fail(FaultyFiles::Op::Rename, Temp());
      window.on_messages = [&] {
        if (!files->moves.empty() && files->moves.back().rfind("copy ", 0) == 0) downloader->RequestStop();
      };
      break;
    case Ending::SessionEndsFetching:
      // Handled in the first block's message step; the next block is the last one read.
      window.on_messages = [&] {
        if (target_there_at_end) return;
        downloader->EndSession();
        target_there_at_end = FileThere(Target());
      };
      download = "partmore";
      break;
  }

  const std::vector<std::string> reports = RunAndCollectReports();

  // The target: the earlier file under its own name, or nothing at all.
  if (row.earlier) {
    EXPECT_EQ(ReadFile(Target()), earlier_bytes);
  } else {
    EXPECT_FALSE(FileThere(Target())) << "a half-made target was left";
  }
  for (const char* aside : {"~earlier", "~earlier2"}) EXPECT_FALSE(FileThere(Target() + aside)) << "left set aside";
  EXPECT_FALSE(FileThere(UnfinishedMarkName(Target()))) << "the target's mark outlived it";
  if (target_there_at_end) {
    EXPECT_EQ(*target_there_at_end, row.earlier) << "not settled before the session-end call returned";
    if (row.earlier && row.ending == Ending::SessionEndsEncoding) {
      EXPECT_EQ(target_at_end, earlier_bytes);
    }
  }
  // The download: kept as the temporary file, except an empty one.
  if (download.empty()) {
    EXPECT_FALSE(FileThere(Temp()));
  } else {
    EXPECT_EQ(ReadFile(Temp()), download);
  }

  const std::string files_text = row.earlier ? "The earlier file \"" + Target() + "\" was kept. "
                                             : "The unfinished file \"" + Target() + "\" was removed. ";
  const std::string kept = "The download was kept as \"" + Temp() + "\"";
  std::vector<std::string> expected;
  switch (row.ending) {
    case Ending::EmptyAnswer: expected = {kEmptyAnswerText}; break;
    case Ending::EncoderFailsMidFile: expected = {"The conversion failed (exit code 1). " + files_text + kept}; break;
    case Ending::EncoderStopped: expected = {"The conversion was stopped. " + files_text + kept}; break;
    case Ending::CopyFails:
      expected = {"The copy failed (The process cannot access the file because it is being used by another "
                  "process). " +
                  files_text + kept};
      break;
    case Ending::CopyStopped: expected = {"The copy was stopped. " + files_text + kept}; break;
    case Ending::SessionEndsFetching:
    case Ending::SessionEndsEncoding: break;
  }
  EXPECT_EQ(reports, expected);
  if (row.ending == Ending::EncoderStopped || row.ending == Ending::SessionEndsEncoding) {
    EXPECT_EQ(runner->ends, 1) << "the encoder process was not ended";
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, Leftovers, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return Name(info.param); });

}  // namespace
