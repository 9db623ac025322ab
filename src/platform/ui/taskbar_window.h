#pragma once
// The window that carries the program's taskbar button, as a Delphi (VCL) application object has: a
// window of no size, titled with the application title from the start, that owns the main window.
// Minimising either one minimises this one and hides the main window; restoring it shows and
// activates the main window again; its activation and its close go on to the main window. When the
// shell makes the button again ("TaskbarButtonCreated", after Explorer restarts), the taskbar
// progress displays are made again (TaskbarProgress::TaskbarCreated).
#include <windows.h>

#include <string>

#include "platform/ui/custom_window.h"

namespace ui {

// Whether a start request of this show command starts the program minimised.
bool StartsMinimised(int show_command);

class TaskbarWindow : public CustomWindow {
 public:
  // The icons (not owned) are its class's: the button shows them from the start.
  bool Create(const std::string& title, HICON icon, HICON small_icon);
  void SetMainWindow(HWND main) { main_ = main; }
  // Icons other than its class's (not owned).
  void SetIcons(HICON icon, HICON small_icon);
  // Shows the taskbar button; a minimised start leaves the main window hidden until restored.
  void ShowWith(int show_command);
  void Minimise();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool MainAlive() const { return main_ && IsWindow(main_); }
  HWND main_ = nullptr;
  bool main_hidden_ = false;  // hidden by a minimise, shown again on restore
};

}  // namespace ui
