#pragma once
// The one tooltip type: one tooltip window for a window and the controls on it, with a tool for
// each area. The window is made on the first mouse move that is relayed to it (a tip is first
// needed then, never at start). Mouse messages are relayed by the owner (Relay), not taken by
// subclassing: two tooltips subclassing one window lose each other's mouse moves under some
// common-controls versions, and every subclass link costs each of the window's messages.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"

namespace ui {

class Tooltip {
 public:
  using Text = std::function<std::string()>;  // asked each time the tip shows ("" shows none)

  // `owner`: the window whose client pixels the tools' areas are in; it is handed the tooltip's
  // notifications (answer them with HandleNotify).
  explicit Tooltip(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  // A tool over `area` of the owner (its client pixels); the id it returns names it for Place.
  UINT_PTR Add(const RECT& area, Text text);
  void Place(UINT_PTR id, const RECT& area);
  // A tool over the whole of a child window of the owner, which relays its own mouse messages.
  // (While the child is disabled the owner gets them: give its area a tool of its own too.)
  void AddWindow(HWND child, Text text);
  // A mouse message of `from` (the owner or a child with a window tool), as it came.
  void Relay(HWND from, UINT msg, WPARAM wp, LPARAM lp);
  // Answers the tooltip's question for a tool's text; nothing for another notification.
  std::optional<LRESULT> HandleNotify(LPARAM lp);
  // Shows a shown tip's text anew when it changed.
  void Update();
  // Takes the window down (the owner is being destroyed).
  void Destroy() { window_.Reset(); }

  HWND hwnd() const { return window_.get(); }
  bool Shown() const { return window_ && IsWindowVisible(window_.get()); }
  // The text of the tip that is up ("" when none is).
  std::string ShownText() const { return Shown() ? handed_ : std::string(); }

 private:
  struct Tool {
    UINT_PTR id;     // the child's handle for a window tool
    bool window;     // over a whole child window
    RECT area;
    Text text;
  };
  void Make();
  void Register(const Tool& tool);

  HWND owner_;
  OwnedWindow window_;
  std::vector<Tool> tools_;
  UINT_PTR next_id_ = 1;
  std::string handed_;     // the text last handed to the window (it keeps the pointer)
  std::wstring handed_w_;  // the same, for a window that asks in UTF-16
};

}  // namespace ui
