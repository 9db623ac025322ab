// The real file operations the job uses, in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "tests/support/job_test_folder.h"

namespace {

// Each test gets a fresh folder and the real file operations from MakeFileSystem.
class FileSystemTest : public ::testing::Test {
 protected:
  JobTestFolder folder;
  std::unique_ptr<FileSystem> files = MakeFileSystem();
};

// CreateTemp empties what an earlier job left and starts at position 0. Reserve(10) does not move
// the position, and CutAtPosition trims the file to the 5 bytes written, so the reserve leaves
// nothing behind.
TEST_F(FileSystemTest, TemporaryFileIsEmptiedReusedAndWritten) {
  const std::string path = folder / "a.flv_";
  WriteFile(path, "left over from an earlier job");
  {
    std::unique_ptr<TempFile> file = files->CreateTemp(path);
    EXPECT_EQ(file->Position(), 0);
    EXPECT_EQ(ReadFile(path), "");
    file->Reserve(10);
    EXPECT_EQ(file->Position(), 0);
    file->Write("abc", 3);
    file->Write("de", 2);
    EXPECT_EQ(file->Position(), 5);
    file->CutAtPosition();
    file->Close();
  }
  EXPECT_EQ(ReadFile(path), "abcde");
}

// Flush reports through a FileResult: ok for an existing file, whose content is unchanged, and a
// non-empty error text for a missing one.
TEST_F(FileSystemTest, FlushWritesAFileThroughAndNamesWhatStoppedIt) {
  const std::string path = folder / "c.flv";
  WriteFile(path, "a whole video");
  const FileResult flushed = files->Flush(path, [] { return true; });
  EXPECT_TRUE(flushed.ok) << flushed.error;
  EXPECT_EQ(ReadFile(path), "a whole video");

  const FileResult missing = files->Flush(folder / "gone.flv", [] { return true; });
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.empty());
}

// Empty drops the 13 bytes already written and rewinds, so the later write is the whole file.
TEST_F(FileSystemTest, EmptyStartsTheFileAgain) {
  const std::string path = folder / "b.flv_";
  std::unique_ptr<TempFile> file = files->CreateTemp(path);
  file->Write("redirect body", 13);
  file->Empty();
  EXPECT_EQ(file->Position(), 0);
  file->Write("video", 5);
  file->Close();
  EXPECT_EQ(ReadFile(path), "video");
}

// A second CreateTemp on a path already open throws an Error: the "Cannot create file" prefix with
// the quoted path, then the system's reason. It must not empty the file the first holder is
// writing.
TEST_F(FileSystemTest, TemporaryFileIsNotShared) {
  const std::string path = folder / "c.flv_";
  std::unique_ptr<TempFile> first = files->CreateTemp(path);
  first->Write("first", 5);
  try {
    files->CreateTemp(path);
    FAIL() << "opened twice";
  } catch (const Error& error) {
    const std::string prefix = "Cannot create file \"" + path + "\". ";
    EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    EXPECT_GT(std::string(error.what()).size(), prefix.size());
  }
  first->Close();
  EXPECT_EQ(ReadFile(path), "first") << "the refused opener did not empty it";
}

// CopyReplacing overwrites a longer target completely. A FileResult converts to false on failure
// and carries text, and a copy from a missing source leaves the target as it was.
TEST_F(FileSystemTest, ExistsDeleteAndCopyReplacing) {
  const std::string from = folder / "d.flv_", to = folder / "d.flv";
  WriteFile(from, "new");
  WriteFile(to, "an older, longer target");
  EXPECT_TRUE(files->Exists(from));
  EXPECT_FALSE(files->Exists(folder / "none"));
  EXPECT_FALSE(files->Exists(folder.str())) << "a folder is not a file";

  EXPECT_TRUE(files->CopyReplacing(from, to, nullptr));
  EXPECT_EQ(ReadFile(to), "new");
  EXPECT_TRUE(files->Delete(from));
  EXPECT_FALSE(files->Exists(from));

  FileResult failed = files->Delete(from);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_FALSE(files->CopyReplacing(from, to, nullptr));
  EXPECT_EQ(ReadFile(to), "new");
}

// Rename refuses to replace an existing file and leaves both files as they were; renaming a
// missing file fails too.
TEST_F(FileSystemTest, RenameMovesInPlaceAndNeverReplaces) {
  const std::string a = folder / "e.flv_", b = folder / "e.flv";
  WriteFile(a, "download");
  EXPECT_TRUE(files->Rename(a, b));
  EXPECT_FALSE(files->Exists(a));
  EXPECT_EQ(ReadFile(b), "download");

  WriteFile(a, "another");
  FileResult refused = files->Rename(a, b);
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.error.empty());
  EXPECT_EQ(ReadFile(a), "another");
  EXPECT_EQ(ReadFile(b), "download");
  EXPECT_FALSE(files->Rename(folder / "none", folder / "other"));
}

// The body is 3 MiB plus 5 bytes, so the copy takes more than one piece. A step that throws lets
// the Error through. With ++steps < 2, the first call returns true and the second false, so
// exactly two steps run and the target is left short with kCopyEnded.
TEST_F(FileSystemTest, CopyRunsItsStepAsItGoesAndStopsOnItsError) {
  const std::string from = folder / "f.flv_", to = folder / "f.flv";
  const std::string body(3 * 1024 * 1024 + 5, 'b');
  WriteFile(from, body);
  int steps = 0;
  EXPECT_TRUE(files->CopyReplacing(from, to, [&] {
    ++steps;
    return true;
  }));
  EXPECT_GE(steps, 1);
  EXPECT_EQ(ReadFile(to), body);

  std::filesystem::remove(OnDisk(to));
  EXPECT_THROW(files->CopyReplacing(from, to, []() -> bool { throw Error("a handler failed"); }), Error);
  EXPECT_EQ(ReadFile(from), body) << "the source is untouched";

  // A step that says no ends the copy after its piece.
  steps = 0;
  const FileResult ended = files->CopyReplacing(from, to, [&] { return ++steps < 2; });
  EXPECT_FALSE(ended.ok);
  EXPECT_EQ(ended.error, kCopyEnded);
  EXPECT_EQ(steps, 2);
  EXPECT_LT(ReadFile(to).size(), body.size());
  EXPECT_EQ(ReadFile(from), body) << "the source is untouched";
}

}  // namespace
