#pragma once
// The window's controls by their row of the layout, for what works over the rows rather than on
// one control by its name: the names screen readers give the fields, and the busy state.
#include <array>

#include "main/layout.h"
#include "platform/ui/accessible.h"
#include "platform/ui/window_handle.h"

namespace ui {
#define QUELBROOK_DECLARE_KIND(member, kind, ...) class kind;
QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_DECLARE_KIND)
#undef QUELBROOK_DECLARE_KIND
}  // namespace ui

// Each row's control kind, from the layout's list.
template <ControlId id>
struct ControlKind;
#define QUELBROOK_CONTROL_KIND(member, kind, ...) \
  template <>                                     \
  struct ControlKind<ControlId::member> {         \
    using type = ui::kind;                        \
  };
QUELBROOK_MAIN_FORM_CONTROLS(QUELBROOK_CONTROL_KIND)
#undef QUELBROOK_CONTROL_KIND

struct ControlRef {
  ui::WindowHandle* window = nullptr;
  ui::AccessibleControl* accessible = nullptr;  // nullptr: a kind without one
};

class ControlTable {
 public:
  ControlRef& operator[](ControlId id) { return refs_[static_cast<size_t>(id)]; }
  const ControlRef& operator[](ControlId id) const { return refs_[static_cast<size_t>(id)]; }
  // A row's control as its own kind (whose header the caller includes).
  template <ControlId id>
  typename ControlKind<id>::type& Get() const {
    return static_cast<typename ControlKind<id>::type&>(*(*this)[id].window);
  }

 private:
  std::array<ControlRef, kControlCount> refs_{};
};

// The busy state (a download runs) or the idle state: each row's WhenBusy, one control after the
// other in the order of their busy_row, except that Stop's kind (On) goes off before the others
// come back and comes on after they have gone.
void ShowBusy(const ControlTable& controls, bool busy);
