#pragma once
// The one stored setting: the per-user number `language` under the program's key.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

inline constexpr char kSettingsKey[] = "\\SOFTWARE\\Velandor\\Quelbrook\\";
inline constexpr char kLanguageValueName[] = "language";
inline constexpr std::int32_t kDefaultLanguage = 10000;

// Reads a whole 32-bit number the classic way: leading blanks, one sign, "$", "x" or "0x" for
// hexadecimal; anything else (trailing blanks included) or an overflow does not convert.
std::optional<std::int32_t> TextToInt32(const std::string& text);

// The `language` number under the settings key of root: kDefaultLanguage when the key cannot be
// opened, the value is missing or its text does not convert. Throws Error "Invalid data type
// for 'language'" when the value is not text.
std::int32_t ReadLanguage(HKEY root);

// Writes value as decimal text under section (created when missing) of root.
void WriteRegInteger(const std::string& section, const std::string& ident, std::int32_t value,
                     HKEY root = HKEY_CURRENT_USER);
