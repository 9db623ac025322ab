#pragma once
// The program's per-user settings key, set up by a flow before the program starts and read after.
#include <windows.h>

#include <optional>
#include <string>

namespace e2e {

inline constexpr char kSettingsKey[] = "SOFTWARE\\Velandor\\Quelbrook";

struct RegValue {
  DWORD type = REG_NONE;
  std::string data;  // raw bytes, a text's terminating zero included
  bool operator==(const RegValue&) const = default;
};

// Removes the key with everything below it, and the maker's key when that is left empty.
void DeleteSettingsKey();
// Creates the key (holding no values).
void CreateSettingsKey();
void SetLanguage(const RegValue& value);
bool SettingsKeyExists();
bool MakerKeyExists();
std::optional<RegValue> ReadLanguage();

RegValue TextValue(const std::string& text);  // REG_SZ with its terminating zero
RegValue DwordValue(DWORD number);

}  // namespace e2e
