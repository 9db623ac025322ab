/*
 * Sets up and inspects the program's per-user registry key for the flows. Every helper opens keys
 * under HKEY_CURRENT_USER through UserKey, which gives an empty RegKey on any failure: queries
 * then report absence and writers throw. Values travel as RegValue, type plus raw bytes, so a
 * stored value and an expected one compare whole.
 */
#include "e2e/settings_key.h"

#include <stdexcept>

#include "platform/win32/reg_key.h"

namespace e2e {
namespace {

constexpr char kMakerKey[] = "SOFTWARE\\Velandor";

// The per-user key at `path`, made when `create`; an empty one when it cannot be had.
RegKey UserKey(const char* path, bool create) {
  HKEY key = nullptr;
  const LONG rc =
      create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
             : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  // The handle is taken into the RegKey only on success; any other result leaves it empty.
  return RegKey(rc == ERROR_SUCCESS ? key : nullptr);
}

}  // namespace

void DeleteSettingsKey() {
  // RegDeleteTreeA removes what is below the key and its values but leaves the key itself, hence
  // the RegDeleteKeyA after it.
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
  RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
  RegDeleteKeyA(HKEY_CURRENT_USER, kMakerKey);  // fails, as it should, when the maker's key holds more
}

void CreateSettingsKey() {
  const RegKey key = UserKey(kSettingsKey, true);
  if (!key.get()) throw std::runtime_error("cannot create the settings key");
}

void SetLanguage(const RegValue& value) {
  const RegKey key = UserKey(kSettingsKey, true);
  if (!key.get() || RegSetValueExA(key.get(), "language", 0, value.type,
                                   reinterpret_cast<const BYTE*>(value.data.data()),
                                   static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
    throw std::runtime_error("cannot set the language value");
}

bool SettingsKeyExists() { return UserKey(kSettingsKey, false).get() != nullptr; }
bool MakerKeyExists() { return UserKey(kMakerKey, false).get() != nullptr; }

std::optional<RegValue> ReadLanguage() {
  const RegKey key = UserKey(kSettingsKey, false);
  if (!key.get()) return std::nullopt;
  DWORD type = 0, size = 0;
  // The first query, without a buffer, yields only the type and the size in bytes.
  if (RegQueryValueExA(key.get(), "language", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  RegValue v;
  v.type = type;
  v.data.resize(size);
  RegQueryValueExA(key.get(), "language", nullptr, &type, reinterpret_cast<BYTE*>(v.data.data()), &size);
  // The second query writes back the size it used, so the data is cut to what was returned.
  v.data.resize(size);
  return v;
}

// REG_SZ data carries its terminating zero, so TextValue("7") is the two bytes '7', '\0', as
// ReadLanguage returns it.
RegValue TextValue(const std::string& text) { return RegValue{REG_SZ, text + '\0'}; }

RegValue DwordValue(DWORD number) {
  // The four bytes of the number in the machine's own order, as REG_DWORD stores them.
  return RegValue{REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)};
}

}  // namespace e2e
