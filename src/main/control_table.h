#pragma once
// The window's controls by their row of the layout, for what works over the rows rather than on
// one control by its name: the names screen readers give the fields, and the busy state.
#include <array>

#include "main/layout.h"
#include "platform/ui/accessible.h"
#include "platform/ui/window_handle.h"

struct ControlRef {
  ui::WindowHandle* window = nullptr;
  ui::AccessibleControl* accessible = nullptr;  // nullptr: a kind without one
};

class ControlTable {
 public:
  ControlRef& operator[](ControlId id) { return refs_[static_cast<size_t>(id)]; }
  const ControlRef& operator[](ControlId id) const { return refs_[static_cast<size_t>(id)]; }

 private:
  std::array<ControlRef, kControlCount> refs_{};
};

// The busy state (a download runs) or the idle state: each row's WhenBusy, one control after the
// other in the order of their busy_row, except that Stop's kind (On) goes off before the others
// come back and comes on after they have gone.
void ShowBusy(const ControlTable& controls, bool busy);
