/*
 * Test file helpers: one scratch root per test process under the system temp folder, numbered
 * fresh folders inside it, conversion of Unix-style paths to Windows form, and whole-file read,
 * write, copy and existence checks.
 */
#include "e2e/files.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

std::string ScratchRoot() {
  // Built once per process; the process id in the name keeps test processes that run at once
  // apart.
  static const std::string root = [] {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    std::string r = Join(temp, "qb-e2e-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(r);
    return r;
  }();
  return root;
}

}  // namespace

std::string WindowsPath(const std::string& path) {
  // Only paths starting with '/' are converted; any other path is returned unchanged.
  if (path.empty() || path[0] != '/') return path;
  // Wine's own mapping, when we run under Wine; else the Z: drive that maps the Unix root.
  using ToDos = WCHAR*(CDECL*)(const char*);
  auto to_dos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  // Without that kernel32 export, or when it returns null, the Z: mapping below is used.
  if (to_dos) {
    if (WCHAR* wide = to_dos(path.c_str())) {
      char narrow[MAX_PATH * 2] = {};
      WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
      HeapFree(GetProcessHeap(), 0, wide);
      return narrow;
    }
  }
  std::string result = "Z:" + path;
  for (char& c : result)
    if (c == '/') c = '\\';
  return result;
}

std::string Join(const std::string& folder, const std::string& name) {
  // A trailing separator is not doubled: "C:\t\" and "a" give "C:\t\a".
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

std::string FreshFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  // The counter prefix makes every call's folder distinct even for a repeated name, as in "3
  // real_video".
  const std::string path = Join(ScratchRoot(), std::to_string(++counter) + " " + name);
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchRoot(), ignored);
}

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // A directory counts as not existing.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // nullopt when the file cannot be opened; an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool CopyOver(const std::string& from, const std::string& to) {
  // FALSE lets the copy replace an existing target.
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

}  // namespace e2e
