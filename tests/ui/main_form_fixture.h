#pragma once
// The main window in process: made with a private settings root, a fake documents folder and
// recorded dialogs, error reports and opened addresses, so nothing blocks and nothing leaves
// the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/main_form.h"
#include "platform/ui/application.h"
#include "platform/ui/error_report.h"
#include "platform/ui/window_text.h"

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_path_ = "Software\\QuelbrookUiTests\\" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, root_path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &settings_root_, nullptr),
              ERROR_SUCCESS);
    app_.SetTitle(kApplicationTitle);
    ui::SetErrorReporter([this](const std::string& caption, const std::string& text) {
      reports_.emplace_back(caption, text);
    });
  }
  void TearDown() override {
    form_.reset();
    app_.HandlePendingMessages();
    RegCloseKey(settings_root_);
    RegDeleteTreeA(HKEY_CURRENT_USER, root_path_.c_str());
  }

  FormServices TestServices(int dpi = 96) {
    FormServices o = MakeRealFormServices();
    o.dpi = dpi;
    o.settings_root = settings_root_;
    o.partner_coin = [this] {
      ++coin_draws_;
      return coin_;
    };
    o.documents_folder = [] { return std::string("C:\\Users\\tester\\Documents"); };
    o.open = [this](const std::string& target) { opened_.push_back(target); };
    o.show_job_message = [this](HWND, const std::string& text) { job_errors_.push_back(text); };
    o.ask_yes_no = [this](HWND, const std::string& text) {
      questions_.push_back(text);
      return Answer::Yes;
    };
    return o;
  }

  T_mainForm& Make(FormServices services) {
    form_ = std::make_unique<T_mainForm>(app_, std::move(services));
    return *form_;
  }
  T_mainForm& Make(int dpi = 96) { return Make(TestServices(dpi)); }
  // Made, shown and activated as the program starts.
  T_mainForm& Started() {
    T_mainForm& f = Make();
    f.Show(SW_SHOWNORMAL);
    SetForegroundWindow(f.hwnd());
    app_.HandlePendingMessages();
    return f;
  }

  static RECT RectInParent(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static SIZE ClientSize(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    return {r.right, r.bottom};
  }
  static std::string Text(HWND w) { return ui::WindowText(w); }
  static std::string ClassOf(HWND w) {
    char name[128] = {};
    GetClassNameA(w, name, sizeof(name));
    return name;
  }
  // A top-level window of this thread of the class, visible when asked; nullptr when there is none.
  static HWND ThreadWindowOfClass(const std::string& window_class, bool visible) {
    struct Wanted {
      const std::string& window_class;
      bool visible;
      HWND found = nullptr;
    } wanted{window_class, visible};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
          Wanted& wanted = *reinterpret_cast<Wanted*>(lp);
          if ((!wanted.visible || IsWindowVisible(w)) && ClassOf(w) == wanted.window_class) wanted.found = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
  }
  // The settings key under the private root, with the language value when text is given.
  void StoreLanguage(DWORD type, const void* data, DWORD size) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(settings_root_, "SOFTWARE\\Velandor\\Quelbrook", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (data) RegSetValueExA(key, "language", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  std::string StoredLanguage() {
    char data[64] = {};
    DWORD size = sizeof(data);
    if (RegGetValueA(settings_root_, "SOFTWARE\\Velandor\\Quelbrook", "language", RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
      return "<none>";
    return data;
  }

  Application app_;
  std::unique_ptr<T_mainForm> form_;
  std::string root_path_;
  HKEY settings_root_ = nullptr;
  int coin_ = 0;
  int coin_draws_ = 0;
  std::vector<std::pair<std::string, std::string>> reports_;  // caption, text
  std::vector<std::string> job_errors_;
  std::vector<std::string> questions_;
  std::vector<std::string> opened_;
};
