#include <windows.h>

#include <optional>
#include <string>

#include "platform/fs/same_file.h"
#include "platform/win32/unique_handle.h"

namespace {

// The program's paths are ANSI text (UTF-8 where the manifest's code page holds).
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
  return wide;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  const std::wstring p(prefix);
  return text.size() >= p.size() &&
         CompareStringOrdinal(text.data(), static_cast<int>(p.size()), p.data(), static_cast<int>(p.size()), TRUE) ==
             CSTR_EQUAL;
}

// The full path. A "\\?\" path is taken literally by the system, so its "." and ".." would stay:
// it is first written in its plain form.
std::wstring FullPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (StartsWith(wide, L"\\\\?\\UNC\\"))
    wide = L"\\" + wide.substr(7);
  else if (StartsWith(wide, L"\\\\?\\"))
    wide = wide.substr(4);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return wide;
  full.resize(written);
  return full;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

struct FolderId {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;
  bool operator==(const FolderId&) const = default;
};

// The folder's identity, when it exists and can be opened (only its attributes are read).
std::optional<FolderId> IdOf(const std::wstring& folder) {
  const FileHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !GetFileInformationByHandle(handle.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return FolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::wstring full_a = FullPath(a), full_b = FullPath(b);
  if (EqualIgnoringCase(full_a, full_b)) return true;
  const size_t cut_a = full_a.find_last_of(L'\\'), cut_b = full_b.find_last_of(L'\\');
  if (cut_a == std::wstring::npos || cut_b == std::wstring::npos) return false;
  // The folder with its final backslash: "C:\" is the root, "C:" would be the drive's current folder.
  if (!EqualIgnoringCase(full_a.substr(cut_a + 1), full_b.substr(cut_b + 1))) return false;
  const std::optional<FolderId> id_a = IdOf(full_a.substr(0, cut_a + 1));
  if (!id_a) return false;
  const std::optional<FolderId> id_b = IdOf(full_b.substr(0, cut_b + 1));
  return id_b && *id_a == *id_b;
}
