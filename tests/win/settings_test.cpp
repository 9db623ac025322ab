// The stored setting: the reading rules of `language` and the write-back,
// against a private registry root so the user's own key is never touched.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/language_setting.h"
#include "platform/error.h"
#include "platform/win32/registry_settings.h"

namespace {

// A registry root of our own under the current user, removed afterwards.
class SettingsRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = "Software\\QuelbrookTests\\" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                              nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(root_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }

  // Creates the settings key and, with a type, the language value.
  void Store(DWORD type, const void* data, DWORD size) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root_, "SOFTWARE\\Velandor\\Quelbrook", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    if (data) RegSetValueExA(key, "language", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  void StoreText(const std::string& text, DWORD type = REG_SZ) {
    Store(type, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  bool KeyExists() const {
    HKEY key;
    if (RegOpenKeyExA(root_, "SOFTWARE\\Velandor\\Quelbrook", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // The stored value's type and bytes; nothing when absent.
  std::optional<std::pair<DWORD, std::string>> Stored() const {
    char data[256];
    DWORD size = sizeof(data), type = 0;
    if (RegGetValueA(root_, "SOFTWARE\\Velandor\\Quelbrook", "language", RRF_RT_ANY | RRF_NOEXPAND, &type, data,
                     &size) != ERROR_SUCCESS)
      return std::nullopt;
    return std::make_pair(type, std::string(data, size));
  }

  std::string path_;
  HKEY root_ = nullptr;
};

TEST_F(SettingsRoot, WithoutTheKeyTheLanguageIsTheDefaultAndNothingIsCreated) {
  EXPECT_EQ(ReadLanguage(root_), kDefaultLanguage);
  EXPECT_FALSE(RegistrySettings(root_).OpenKey(kSettingsKey));
  EXPECT_FALSE(KeyExists());
}

TEST_F(SettingsRoot, AKeyWithoutTheValueGivesTheDefault) {
  Store(REG_SZ, nullptr, 0);
  EXPECT_TRUE(RegistrySettings(root_).OpenKey(kSettingsKey));
  EXPECT_EQ(ReadLanguage(root_), kDefaultLanguage);
  EXPECT_FALSE(Stored());
}

TEST_F(SettingsRoot, TextValuesAreReadAsNumbers) {
  const struct {
    const char* text;
    DWORD type;
    int expected;
  } cases[] = {{"7", REG_SZ, 7},       {" 12", REG_SZ, 12},         {"abc", REG_SZ, kDefaultLanguage},
               {"", REG_SZ, kDefaultLanguage}, {"-3", REG_EXPAND_SZ, -3}, {"10000", REG_SZ, 10000}};
  for (const auto& c : cases) {
    StoreText(c.text, c.type);
    EXPECT_EQ(ReadLanguage(root_), c.expected) << c.text;
  }
}

TEST_F(SettingsRoot, TextIsTakenUpToItsFirstZero) {
  const char data[] = "5\0" "9";
  Store(REG_SZ, data, sizeof(data));
  EXPECT_EQ(ReadLanguage(root_), 5);
}

TEST_F(SettingsRoot, ANumberValueIsAnInvalidDataType) {
  const DWORD seven = 7;
  Store(REG_DWORD, &seven, sizeof(seven));
  try {
    ReadLanguage(root_);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'language'");
  }
}

TEST_F(SettingsRoot, WriteRegIntegerCreatesTheKeyAndStoresDecimalTextWithItsZero) {
  WriteRegInteger(kSettingsKey, kLanguageValueName, -42, root_);
  const auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->first, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored->second, std::string("-42\0", 4));
  WriteRegInteger(kSettingsKey, kLanguageValueName, 12, root_);
  EXPECT_EQ(Stored()->second, std::string("12\0", 3));
}

TEST(WriteRegInteger, AKeyThatCannotBeCreatedIsReportedWithItsPath) {
  // A root that is no key at all: nothing can be created under it.
  HKEY invalid = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x5a5a5a5));
  try {
    WriteRegInteger(kSettingsKey, kLanguageValueName, 7, invalid);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Failed to create key \\SOFTWARE\\Velandor\\Quelbrook\\");
  }
}

TEST(RegistrySubKey, DropsTheSeparatorsAtBothEnds) {
  EXPECT_EQ(RegistrySubKey("\\SOFTWARE\\Velandor\\Quelbrook\\"), "SOFTWARE\\Velandor\\Quelbrook");
  EXPECT_EQ(RegistrySubKey("A\\B"), "A\\B");
  EXPECT_EQ(RegistrySubKey("\\"), "");
}

}  // namespace
