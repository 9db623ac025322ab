#pragma once
// What a control kind tells assistive technology (MSAA, and UI Automation through its bridge).
// The kind answers WM_GETOBJECT for its client area with a small object of ours that knows the
// control's role, name, state, value, keyboard shortcut and default action; location, navigation,
// parent, focus and the window's children stay with the system's standard object for the window.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/guids.h"

namespace ui {

class AccessibleObject;

// A control as assistive technology sees it, asked afresh at every request.
struct AccessibleInfo {
  long role = ROLE_SYSTEM_CLIENT;
  std::string name;
  std::optional<std::string> value;  // nothing: the control has no value
  long state = 0;                    // STATE_SYSTEM_* besides those the window's own state gives
  bool focusable = false;            // can take the keyboard focus while enabled
  // Empty: none; otherwise doing it clicks the control (BM_CLICK), only while the control and the
  // window it is in are enabled (no modal box is up).
  std::string default_action;
  // Simple children that are no windows (the status bar's panels): read as text, placed in the
  // control's client pixels.
  struct Item {
    std::string name;
    RECT place{};
    std::string description;  // more about it, "" for none
  };
  std::vector<Item> items;
  long item_role = ROLE_SYSTEM_STATICTEXT;
};

// The accessibility side of a control kind, inherited beside its window base. The window's message
// path (WindowHandle::Dispatch) hands it every message before the kind's HandleMessage sees it.
class AccessibleControl {
 public:
  AccessibleControl(const AccessibleControl&) = delete;
  AccessibleControl& operator=(const AccessibleControl&) = delete;

  // A name from outside the control (the label beside a field); replaces the kind's own.
  void SetAccessibleName(std::string name) { name_ = std::move(name); }
  // The keyboard shortcut that works this control from anywhere in its window ("Alt+S").
  void SetAccessibleShortcut(std::string shortcut) { shortcut_ = std::move(shortcut); }
  const std::string& AccessibleShortcut() const { return shortcut_; }
  // The kind's description with the name given from outside.
  AccessibleInfo Describe() const;

 protected:
  AccessibleControl() = default;
  // Disconnects the object: clients that still hold it get RPC_E_DISCONNECTED from then on.
  ~AccessibleControl();
  virtual AccessibleInfo DescribeAccessible() const = 0;

 private:
  friend class WindowHandle;
  // Answers WM_GETOBJECT (client area), carries out a default action requested earlier and
  // disconnects on WM_DESTROY; nothing for any other message.
  std::optional<LRESULT> HandleAccessibleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void Disconnect();
  AccessibleObject* object_ = nullptr;  // one reference, held while the window lives
  std::string name_;
  std::string shortcut_;
};

}  // namespace ui
