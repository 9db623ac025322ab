#pragma once
// The one stored setting: the per-user number `language` under the program's key.
#include <windows.h>

#include <cstdint>
#include <string>


inline constexpr char kSettingsKey[] = "\\SOFTWARE\\Velandor\\Quelbrook\\";
inline constexpr char kLanguageValueName[] = "language";
inline constexpr std::int32_t kDefaultLanguage = 10000;

// The `language` number under the settings key of root: kDefaultLanguage when the key cannot be
// opened, the value is missing or its text does not convert (ReadWholeNumber). Throws Error
// "Invalid data type for 'language'" when the value is not text.
std::int32_t ReadLanguage(HKEY root);

// Writes value as decimal text under section (created when missing) of root.
void WriteRegInteger(const std::string& section, const std::string& ident, std::int32_t value,
                     HKEY root = HKEY_CURRENT_USER);
