/*
 * Opens keys and reads and writes string values under the root key given at construction, trimming
 * backslashes from each path first. A key that cannot be opened gives an empty RegKey, while read
 * and write failures throw Error.
 */
#include "platform/win32/registry_settings.h"

#include <vector>

#include "platform/error.h"

// For example, "\\Software\\App\\" becomes "Software\\App", and a path made only of backslashes
// becomes empty.
std::string RegistrySubKey(const std::string& path) {
  const auto first = path.find_first_not_of('\\');
  if (first == std::string::npos) return "";
  const auto last = path.find_last_not_of('\\');
  return path.substr(first, last - first + 1);
}

RegKey RegistrySettings::OpenKey(const std::string& path) const {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root_, RegistrySubKey(path).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return RegKey();
  return RegKey(key);
}

std::optional<std::string> RegistrySettings::ReadString(HKEY key, const std::string& name) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query learns only the type and size, so a value of the wrong kind throws before any
  // data is read.
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw Error("Invalid data type for '" + name + "'");
  // One zero beyond the reported size, since the stored text need not end in one.
  std::vector<char> data(size + 1, '\0');
  for (;;) {
    DWORD got = static_cast<DWORD>(data.size() - 1);
    const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(data.data()), &got);
    // The value grew between the calls; got now holds the size needed, so the buffer is remade and
    // the query tried again.
    if (rc == ERROR_MORE_DATA) {
      data.assign(got + 1, '\0');
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::nullopt;
    // Checked again because the value may have been rewritten between the two queries.
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw Error("Invalid data type for '" + name + "'");
    data[got] = '\0';
    return std::string(data.data());  // up to the first zero character
  }
}

void RegistrySettings::WriteString(const std::string& path, const std::string& name,
                                   const std::string& text) const {
  HKEY raw = nullptr;
  if (RegCreateKeyExA(root_, RegistrySubKey(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    throw Error("Failed to create key " + path);
  // Owns the created key so that it is closed even when the write throws.
  const RegKey key(raw);
  if (RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
    throw Error("Failed to set data for '" + name + "'");
}
