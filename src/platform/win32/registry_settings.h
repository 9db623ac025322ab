#pragma once
// Registry-backed settings in the manner of Delphi's TRegIniFile: key paths are taken from a root
// key (a leading backslash just means "from the root"), keys are opened with full access, and
// failures carry that class's messages.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/reg_key.h"

class RegistrySettings {
 public:
  explicit RegistrySettings(HKEY root) : root_(root) {}

  // Opens an existing key for reading and writing; never creates it. Empty when it cannot be
  // opened (missing, or no right to write).
  RegKey OpenKey(const std::string& path) const;

  // The text of a REG_SZ or REG_EXPAND_SZ value up to its first zero character; nothing when
  // the value is absent. Any other kind throws Error "Invalid data type for '<name>'".
  static std::optional<std::string> ReadString(HKEY key, const std::string& name);

  // Writes a REG_SZ value (with its terminating zero) under the key at path, creating the key
  // when missing. Throws Error "Failed to create key <path>" or "Failed to set data for '<name>'".
  void WriteString(const std::string& path, const std::string& name, const std::string& text) const;

 private:
  HKEY root_;
};

// The key path as the system wants it: no leading or trailing backslashes.
std::string RegistrySubKey(const std::string& path);
