/*
 * Switches controls between the idle and busy states by each layout row's WhenBusy, in layout
 * order.
 */
#include "main/form_controls.h"

namespace {

void SetEnabledWhere(const ControlTable& controls, WhenBusy when, bool enabled) {
  for (const ControlPlace& place : kDesignedLayout)
    if (place.when_busy == when) controls[place.id].window->SetEnabled(enabled);
}

}  // namespace

void ShowBusy(const ControlTable& controls, bool busy) {
  if (busy) {
    // In each direction the kind being switched off goes first, so the two kinds are never enabled
    // together.
    SetEnabledWhere(controls, WhenBusy::Off, false);
    SetEnabledWhere(controls, WhenBusy::On, true);
  } else {
    SetEnabledWhere(controls, WhenBusy::On, false);
    SetEnabledWhere(controls, WhenBusy::Off, true);
  }
}
