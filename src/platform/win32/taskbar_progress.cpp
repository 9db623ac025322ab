#include "platform/win32/taskbar_progress.h"

#include <algorithm>

namespace {

// Spelled out: a static MinGW link does not always carry these identifiers.
constexpr CLSID kClsidTaskbarList{0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
constexpr IID kIidTaskbarList3{0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

bool ShowsValue(TBPFLAG state) { return state == TBPF_NORMAL || state == TBPF_ERROR || state == TBPF_PAUSED; }

}  // namespace

bool TaskbarProgress::Available() {
  if (!asked_) {
    asked_ = true;
    ComPtr<ITaskbarList3> list;
    if (SUCCEEDED(CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3,
                                   list.PutVoid())) &&
        list && SUCCEEDED(list->HrInit()))
      list_ = std::move(list);
  }
  return static_cast<bool>(list_);
}

void TaskbarProgress::Show(HWND window, TBPFLAG state, int percent) {
  if (!window || !Available()) return;
  percent = ShowsValue(state) ? std::clamp(percent, 0, 100) : -1;
  if (window == window_ && state == state_ && percent == percent_) return;
  // The value first: setting it turns the button's bar into a normal one, so the state follows.
  if (percent >= 0 && (window != window_ || percent != percent_)) list_->SetProgressValue(window, percent, 100);
  list_->SetProgressState(window, state);
  window_ = window;
  state_ = state;
  percent_ = percent;
}
