// The busy-file check's one file by many names, by the system's rules: "\\?\" paths, letter case
// beyond ASCII, and a folder reached through a drive letter of its own or a network path.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/same_file.h"
#include "tests/support/job_test_folder.h"

namespace {

// The program's ANSI text for a name, whatever the code page of this run.
std::string Ansi(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(n), '\0');
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), n, nullptr, &lossy);
  EXPECT_FALSE(lossy) << "the code page " << GetACP() << " cannot write the name";
  return ansi;
}

TEST(SameFileOnWindows, LiteralPathsAndLetterCaseBeyondAscii) {
  JobTestFolder folder;
  std::filesystem::create_directories(OnDisk(folder / "x"));
  const std::string base = folder.str();
  const std::string a = folder / "a.flv";
  const std::string apple = folder / Ansi(L"\u00c4pfel.flv");  // Ä
  const struct {
    std::string one, other;
    bool same;
  } cases[] = {
      {a, "\\\\?\\" + a, true},
      {a, "\\\\?\\" + base + "\\x\\..\\a.flv", true},
      {a, "\\\\?\\" + base + "\\.\\a.flv", true},
      {a, base + "\\a.flv.", true},  // the system drops a name's final dot
      {a, "\\\\?\\" + base + "\\b.flv", false},
      {apple, folder / Ansi(L"\u00e4pfel.flv"), true},   // ä
      {apple, folder / Ansi(L"\u00c4PFEL.FLV"), true},
      {apple, folder / "Apfel.flv", false},
      {folder / Ansi(L"\u00c4\\a.flv"), folder / Ansi(L"\u00e4\\A.flv"), true},  // in a folder not made
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(c.one, c.other), c.same) << c.one << " | " << c.other;
    EXPECT_EQ(SameFile(c.other, c.one), c.same) << c.other << " | " << c.one << " (the other way round)";
  }
}

// Wine's "unix" side: the prefix's dosdevices folder holds the drive letters and, under unc\,
// the network shares, as links; ln makes them.
using UnixName = char*(CDECL*)(const wchar_t*);

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

std::string UnixPath(const std::string& path) {
  const auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) return {};
  char* name = unix_name(std::filesystem::path(path).wstring().c_str());
  std::string result = name ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::string Prefix() {
  char prefix[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  return n > 0 && n < sizeof prefix ? prefix : "";
}

// Runs a program of the unix side ("/bin/ln -s ...") and waits a bounded time for it.
void RunUnix(const std::string& command) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = command;
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << command;
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// Waits, a bounded time, until path names a folder (a unix program's result is seen late).
bool FolderAppears(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    Sleep(50);
  }
  return false;
}

// Two more names for one folder, as a user's mapped drive gives them: a drive letter ("Q:") and
// a network path ("\\qbhost\share"), both gone again with this object.
class FolderAliases {
 public:
  explicit FolderAliases(const std::string& folder) {
    DWORD used = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y' && drive_.empty(); ++letter)
      if (!(used & (1u << (letter - 'A')))) drive_ = std::string(1, letter) + ":";
    if (drive_.empty()) return;
    const std::string share = "qbshare" + std::to_string(GetCurrentProcessId());
    if (UnderWine()) {
      const std::string unix_folder = UnixPath(folder), devices = Prefix() + "/dosdevices";
      if (unix_folder.empty() || Prefix().empty()) return;
      const std::string lower_drive(1, static_cast<char>(drive_[0] - 'A' + 'a'));
      drive_link_ = devices + "/" + lower_drive + ":";
      share_link_ = devices + "/unc/qbhost/" + share;
      RunUnix("/bin/mkdir -p " + devices + "/unc/qbhost");
      RunUnix("/bin/ln -sfn " + unix_folder + " " + drive_link_);
      RunUnix("/bin/ln -sfn " + unix_folder + " " + share_link_);
      unc_ = "\\\\qbhost\\" + share;
    } else {
      // Windows: a substituted drive, and the administrative share of the folder's drive.
      if (!DefineDosDeviceA(0, drive_.c_str(), folder.c_str())) return;
      defined_ = true;
      unc_ = "\\\\localhost\\" + folder.substr(0, 1) + "$" + folder.substr(2);
    }
    ready_ = FolderAppears(drive_ + "\\") && FolderAppears(unc_ + "\\");
  }
  ~FolderAliases() {
    if (!drive_link_.empty()) RunUnix("/bin/rm -f " + drive_link_ + " " + share_link_);
    if (defined_) DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive_.c_str(), nullptr);
  }
  FolderAliases(const FolderAliases&) = delete;
  FolderAliases& operator=(const FolderAliases&) = delete;

  bool ready() const { return ready_; }
  const std::string& drive() const { return drive_; }  // "Q:"
  const std::string& unc() const { return unc_; }      // "\\qbhost\share"

 private:
  std::string drive_, unc_, drive_link_, share_link_;
  bool defined_ = false;
  bool ready_ = false;
};

TEST(SameFileOnWindows, AMappedDriveAndItsNetworkPathAreTheFolderTheyStandFor) {
  JobTestFolder folder;
  std::filesystem::create_directories(OnDisk(folder / "x"));
  FolderAliases alias(folder.str());
  ASSERT_TRUE(alias.ready()) << "no drive letter or network path could be made for " << folder.str();
  const std::string a = folder / "a.flv";
  const std::string drive = alias.drive(), unc = alias.unc();
  const struct {
    std::string one, other;
    bool same;
  } cases[] = {
      {a, drive + "\\a.flv", true},
      {a, unc + "\\a.flv", true},
      {drive + "\\a.flv", unc + "\\A.FLV", true},
      {drive + "\\x\\..\\a.flv", "\\\\?\\UNC\\" + unc.substr(2) + "\\a.flv", true},
      {a, drive + "\\b.flv", false},
      {a, unc + "\\x\\a.flv", false},
      {folder / "x\\a.flv", drive + "\\x\\a.flv", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(c.one, c.other), c.same) << c.one << " | " << c.other;
    EXPECT_EQ(SameFile(c.other, c.one), c.same) << c.other << " | " << c.one << " (the other way round)";
  }
}

}  // namespace
