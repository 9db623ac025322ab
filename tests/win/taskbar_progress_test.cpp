// The taskbar button as a progress display: every state on a live window, on no window and on a
// window that is gone, with or without the system's taskbar progress, changes nothing else and
// never fails; with a recording taskbar object, a state the system refused is asked for again,
// and a taskbar made again (the shell's "TaskbarButtonCreated") gets a new object and the last state.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/ui/taskbar_window.h"
#include "platform/win32/taskbar_progress.h"

namespace {

TEST(TaskbarProgress, EveryStateIsSafeWhereverTheSystemOffersItOrNot) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    HWND window = CreateWindowExA(0, "STATIC", "taskbar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 50, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(window);
    TaskbarProgress progress;
    std::cout << "taskbar progress offered: " << (progress.Available() ? "yes" : "no") << "\n";
    const struct {
      TBPFLAG state;
      int percent;
    } steps[] = {{TBPF_INDETERMINATE, 0}, {TBPF_NORMAL, 0},   {TBPF_NORMAL, 50},    {TBPF_NORMAL, 50},
                 {TBPF_NORMAL, 250},      {TBPF_ERROR, 100},  {TBPF_NOPROGRESS, 0}, {TBPF_NORMAL, -3}};
    for (const auto& step : steps) progress.Show(window, step.state, step.percent);
    progress.Show(nullptr, TBPF_NORMAL, 10);
    DestroyWindow(window);
    progress.Show(window, TBPF_NORMAL, 20);
    EXPECT_FALSE(IsWindow(window));
  }
  CoUninitialize();
}

// Taskbar objects that write down the progress calls they get ("2 value 50", "2 state 2": the
// object's number, what was set) and refuse them while told to.
struct Taskbars {
  std::vector<std::string> log;
  bool refuse = false;
  int made = 0;

  TaskbarProgress::Maker Maker() {
    return [this] { return ComPtr<ITaskbarList3>(new Fake(*this, ++made)); };
  }

  class Fake final : public ITaskbarList3 {
   public:
    Fake(Taskbars& owner, int number) : owner_(owner), number_(number) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
      const ULONG left = --references_;
      if (left == 0) delete this;
      return left;
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG) override {
      return Note("value " + std::to_string(done));
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG state) override {
      return Note("state " + std::to_string(static_cast<int>(state)));
    }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

   private:
    HRESULT Note(const std::string& what) {
      owner_.log.push_back(std::to_string(number_) + " " + what);
      return owner_.refuse ? E_FAIL : S_OK;
    }
    Taskbars& owner_;
    int number_;
    ULONG references_ = 1;
  };

  // The calls logged since the last time asked.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// Any window will do: the recording objects only write its calls down.
HWND SomeWindow() { return GetDesktopWindow(); }

TEST(TaskbarProgress, OnlyAStateTheSystemTookSparesTheNextCall) {
  Taskbars taskbars;
  TaskbarProgress progress(taskbars.Maker());
  const HWND w = SomeWindow();
  const std::vector<std::string> normal_50{"1 value 50", "1 state 2"};
  taskbars.refuse = true;
  progress.Show(w, TBPF_NORMAL, 50);
  EXPECT_EQ(taskbars.Take(), normal_50);
  taskbars.refuse = false;
  progress.Show(w, TBPF_NORMAL, 50);
  EXPECT_EQ(taskbars.Take(), normal_50) << "a refused state is asked for again";
  progress.Show(w, TBPF_NORMAL, 50);
  EXPECT_TRUE(taskbars.Take().empty()) << "a state taken is not set again";
  progress.Show(w, TBPF_ERROR, 50);
  EXPECT_EQ(taskbars.Take(), std::vector<std::string>{"1 state 4"});
  EXPECT_EQ(taskbars.made, 1);
}

TEST(TaskbarProgress, ANewTaskbarGetsANewObjectAndTheLastStateAtOnce) {
  Taskbars taskbars, idle_taskbars;
  TaskbarProgress progress(taskbars.Maker());
  TaskbarProgress idle(idle_taskbars.Maker());  // never shown anything: nothing to show again
  progress.Show(SomeWindow(), TBPF_ERROR, 100);
  EXPECT_EQ(taskbars.Take(), (std::vector<std::string>{"1 value 100", "1 state 4"}));
  TaskbarProgress::TaskbarCreated();
  EXPECT_EQ(taskbars.made, 2);
  EXPECT_EQ(taskbars.Take(), (std::vector<std::string>{"2 value 100", "2 state 4"}));
  EXPECT_TRUE(idle_taskbars.log.empty());
}

TEST(TaskbarProgress, TheTaskbarWindowPassesOnTheShellsButtonCreatedMessage) {
  ui::TaskbarWindow window;
  ASSERT_TRUE(window.Create("Quelbrook", nullptr, nullptr));
  Taskbars taskbars;
  TaskbarProgress progress(taskbars.Maker());
  progress.Show(window.hwnd(), TBPF_INDETERMINATE, 0);
  EXPECT_EQ(taskbars.Take(), std::vector<std::string>{"1 state 1"});
  SendMessageA(window.hwnd(), RegisterWindowMessageA("TaskbarButtonCreated"), 0, 0);
  EXPECT_EQ(taskbars.Take(), std::vector<std::string>{"2 state 1"});
}

}  // namespace
