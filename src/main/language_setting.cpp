/*
 * Reads and writes the language setting as decimal text in the registry.
 */
#include "main/language_setting.h"

#include <optional>

#include "job/whole_number.h"
#include "platform/win32/registry_settings.h"

std::int32_t ReadLanguage(HKEY root) {
  const RegKey key = RegistrySettings(root).OpenKey(kSettingsKey);  // released on every path
  if (!key) return kDefaultLanguage;
  const std::optional<std::string> text = RegistrySettings::ReadString(key.get(), kLanguageValueName);
  if (!text) return kDefaultLanguage;
  // " 7" reads as 7 and "$10" as 16, while "7 " falls back to kDefaultLanguage.
  return ReadWholeNumber(*text).value_or(kDefaultLanguage);
}

void WriteRegInteger(const std::string& section, const std::string& ident, std::int32_t value,
                     HKEY root) {
  // std::to_string writes plain decimal, which ReadWholeNumber reads back to the same value.
  RegistrySettings(root).WriteString(section, ident, std::to_string(value));
}
