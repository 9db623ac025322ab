#include "platform/win32/taskbar_progress.h"

#include <algorithm>
#include <vector>

#include "platform/win32/guids.h"

namespace {

bool ShowsValue(TBPFLAG state) { return state == TBPF_NORMAL || state == TBPF_ERROR || state == TBPF_PAUSED; }

ComPtr<ITaskbarList3> SystemTaskbar() {
  ComPtr<ITaskbarList3> list;
  if (FAILED(CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3, list.PutVoid())) ||
      !list || FAILED(list->HrInit()))
    list.Reset();
  return list;
}

// The live objects, told when the taskbar is made again. All of them live on the user-interface
// thread.
std::vector<TaskbarProgress*>& Live() {
  static std::vector<TaskbarProgress*> live;
  return live;
}

}  // namespace

TaskbarProgress::TaskbarProgress(Maker make) : make_(make ? std::move(make) : Maker(SystemTaskbar)) {
  Live().push_back(this);
}

TaskbarProgress::~TaskbarProgress() {
  std::vector<TaskbarProgress*>& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool TaskbarProgress::Available() {
  if (!asked_) {
    asked_ = true;
    list_ = make_();
  }
  return static_cast<bool>(list_);
}

void TaskbarProgress::Show(HWND window, TBPFLAG state, int percent) {
  wanted_ = Shown{window, state, ShowsValue(state) ? std::clamp(percent, 0, 100) : -1};
  Apply();
}

void TaskbarProgress::Apply() {
  if (!wanted_ || !wanted_->window || !Available() || wanted_ == shown_) return;
  const Shown& want = *wanted_;
  bool taken = true;
  // The value first: setting it turns the button's bar into a normal one, so the state follows.
  if (want.percent >= 0 && (!shown_ || shown_->window != want.window || shown_->percent != want.percent))
    taken = SUCCEEDED(list_->SetProgressValue(want.window, static_cast<ULONGLONG>(want.percent), 100));
  taken = SUCCEEDED(list_->SetProgressState(want.window, want.state)) && taken;
  // Only what the system took may spare a later call.
  if (taken)
    shown_ = want;
  else
    shown_.reset();
}

void TaskbarProgress::SetTooltip(HWND window, const std::string& text) {
  wanted_tooltip_ = Tooltip{window, text};
  ApplyTooltip();
}

void TaskbarProgress::ApplyTooltip() {
  if (!wanted_tooltip_ || !wanted_tooltip_->window || !Available() || wanted_tooltip_ == shown_tooltip_) return;
  const std::string& text = wanted_tooltip_->text;
  std::wstring wide(text.size(), L'\0');
  const int length = text.empty() ? 0
                                  : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                        wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(std::max(length, 0)));
  const HRESULT set = list_->SetThumbnailTooltip(wanted_tooltip_->window, wide.empty() ? nullptr : wide.c_str());
  if (SUCCEEDED(set))
    shown_tooltip_ = wanted_tooltip_;
  else
    shown_tooltip_.reset();
}

void TaskbarProgress::Renew() {
  list_.Reset();
  asked_ = false;
  shown_.reset();
  shown_tooltip_.reset();
  Apply();
  ApplyTooltip();
}

void TaskbarProgress::TaskbarCreated() {
  // By index: a call to the taskbar lets messages run, and a handler may make or end one.
  for (size_t i = 0; i < Live().size(); ++i) Live()[i]->Renew();
}
