#include "main/language_setting.h"

#include "platform/win32/registry_settings.h"

std::optional<std::int32_t> TextToInt32(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  // Decimal must fit the signed range; hexadecimal may use all 32 bits.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(negative ? (0 - value) : value);
  return static_cast<std::int32_t>(bits);
}

std::int32_t ReadLanguage(HKEY root) {
  const RegistrySettings settings(root);
  const RegKey key = settings.OpenKey(kSettingsKey);
  if (!key) return kDefaultLanguage;
  const std::optional<std::string> text = RegistrySettings::ReadString(key.Get(), kLanguageValueName);
  if (!text) return kDefaultLanguage;
  return TextToInt32(*text).value_or(kDefaultLanguage);
}

void WriteRegInteger(const std::string& section, const std::string& ident, std::int32_t value,
                     HKEY root) {
  RegistrySettings(root).WriteString(section, ident, std::to_string(value));
}
