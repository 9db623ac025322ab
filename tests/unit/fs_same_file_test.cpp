// One file by two spellings is one file to the busy-file check: the spellings both the system
// and the native build resolve, over a real folder so that the folder's identity is asked too.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/same_file.h"
#include "tests/support/job_test_folder.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

TEST(SameFile, SpellingsOfOneFileMatchAndOtherFilesDoNot) {
  JobTestFolder folder;
  std::filesystem::create_directories(OnDisk(folder / "x"));
  const std::string base = folder.str();
  const std::string a = folder / "a.flv";
  const struct {
    std::string other;
    bool same;
  } cases[] = {
      {a, true},
      {base + "\\.\\a.flv", true},
      {base + "\\x\\..\\a.flv", true},
      {base + "\\missing\\..\\a.flv", true},
      {base + "\\\\a.flv", true},
      {base + "/a.flv", true},
      {base + "\\A.FLV", true},
      {Upper(base) + "\\a.flv", true},
      {base + "\\b.flv", false},
      {base + "\\a.flv_", false},
      {base + "\\a.flv\\..\\b.flv", false},
      {base + "\\x\\a.flv", false},
      {base + "\\x\\..\\x\\a.flv", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(a, c.other), c.same) << c.other;
    EXPECT_EQ(SameFile(c.other, a), c.same) << c.other << " (the other way round)";
  }
}

#ifndef _WIN32
// The native counterpart of a mapped drive: a folder reached through another name.
TEST(SameFile, AFolderByAnotherNameIsTheSameFolder) {
  JobTestFolder folder;
  std::filesystem::create_directories(OnDisk(folder / "real"));
  std::filesystem::create_directory_symlink(OnDisk(folder / "real"), OnDisk(folder / "alias"));
  EXPECT_TRUE(SameFile(folder / "real\\a.flv", folder / "alias\\a.flv"));
  EXPECT_TRUE(SameFile(folder / "real\\a.flv", folder / "alias\\A.flv"));
  EXPECT_FALSE(SameFile(folder / "real\\a.flv", folder / "alias\\b.flv"));
  // Neither folder there: only the spelling can tell.
  EXPECT_FALSE(SameFile(folder / "gone\\a.flv", folder / "alias\\a.flv"));
}
#endif

}  // namespace
