#pragma once
// A window's taskbar button as a progress display (ITaskbarList3, Windows 7 and later). Where the
// system has no such taskbar the calls do nothing; nothing here fails or throws.
#include <windows.h>
#include <shobjidl.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/win32/com_ptr.h"

class TaskbarProgress {
 public:
  // Makes the taskbar object, or nothing where the system has none. The default asks the system
  // (CoCreateInstance, then HrInit).
  using Maker = std::function<ComPtr<ITaskbarList3>()>;

  explicit TaskbarProgress(Maker make = {});
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // state: TBPF_NOPROGRESS, TBPF_INDETERMINATE, TBPF_NORMAL, TBPF_ERROR or TBPF_PAUSED; percent
  // (0 to 100) is the bar's length for the last three. A call that would change nothing the
  // system has taken is skipped; one the system refused is made again next time.
  // Needs COM on this thread; the taskbar is asked for on the first call.
  void Show(HWND window, TBPFLAG state, int percent);
  // The tooltip of the window's taskbar button and thumbnail; "" gives back the window's title.
  // Kept like the state: made again on a new taskbar, skipped when unchanged.
  void SetTooltip(HWND window, const std::string& text);
  // Whether the system offers the taskbar progress (asks for it when not yet done).
  bool Available();

  // The taskbar has been made again (Explorer restarted; the "TaskbarButtonCreated" message):
  // every TaskbarProgress drops its taskbar object, makes a new one and shows its
  // last state on it again.
  static void TaskbarCreated();

 private:
  struct Shown {
    HWND window;
    TBPFLAG state;
    int percent;  // -1 for the states without a value
    bool operator==(const Shown&) const = default;
  };
  void Apply();
  void Renew();

  Maker make_;
  ComPtr<ITaskbarList3> list_;
  bool asked_ = false;
  std::optional<Shown> wanted_;  // what the last call asked for
  std::optional<Shown> shown_;   // what the system has taken
  struct Tooltip {
    HWND window;
    std::string text;
    bool operator==(const Tooltip&) const = default;
  };
  void ApplyTooltip();
  std::optional<Tooltip> wanted_tooltip_;
  std::optional<Tooltip> shown_tooltip_;
};
