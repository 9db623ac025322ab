// What the suite sets up for its whole run, and undoes at its end: its scratch folder, a COM
// apartment on the one thread that runs the tests (the status bar and the controls are read
// through their accessible objects), and under Wine unmanaged windows. Without a window manager (a
// bare virtual display) Wine waits two seconds for every hidden managed window, every closed
// message box among them, to be withdrawn.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/files.h"

namespace {

constexpr char kX11Key[] = "Software\\Wine\\X11 Driver";

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

std::optional<std::string> ReadManaged() {
  char data[64] = {};
  DWORD size = sizeof data - 1, type = 0;
  if (RegGetValueA(HKEY_CURRENT_USER, kX11Key, "Managed", RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::string(data);
}

void WriteManaged(const std::optional<std::string>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kX11Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (value)
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>(value->size() + 1));
  else
    RegDeleteValueA(key, "Managed");
  RegCloseKey(key);
}

class SuiteEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!UnderWine()) return;
    saved_ = ReadManaged();
    WriteManaged(std::string("N"));
    changed_ = true;
  }
  void TearDown() override {
    if (changed_) WriteManaged(saved_);
    e2e::RemoveScratch();
    if (com_) CoUninitialize();
  }

 private:
  bool com_ = false;
  bool changed_ = false;
  std::optional<std::string> saved_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new SuiteEnvironment);

}  // namespace
