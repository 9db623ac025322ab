#include "main/form_controls.h"

namespace {

constexpr int kBusyRows = 6;

// In the order of their busy rows, not of the layout's.
void SetEnabledWhere(const ControlTable& controls, WhenBusy when, bool enabled) {
  for (int row = 1; row <= kBusyRows; ++row)
    for (const ControlPlace& place : kDesignedLayout)
      if (place.busy_row == row && place.when_busy == when) controls[place.id].window->SetEnabled(enabled);
}

// Every control that a download switches has its place in the order, and no two share one.
constexpr bool BusyRowsAreWhole() {
  int seen = 0;
  for (const ControlPlace& place : kDesignedLayout) {
    const bool switched = place.when_busy != WhenBusy::Kept;
    if (switched != (place.busy_row >= 1 && place.busy_row <= kBusyRows)) return false;
    if (switched) seen |= 1 << place.busy_row;
  }
  return seen == ((1 << (kBusyRows + 1)) - 2);
}
static_assert(BusyRowsAreWhole(), "each switched control needs its own busy_row, 1 to 6");

}  // namespace

void ShowBusy(const ControlTable& controls, bool busy) {
  if (busy) {
    SetEnabledWhere(controls, WhenBusy::Off, false);
    SetEnabledWhere(controls, WhenBusy::On, true);
  } else {
    SetEnabledWhere(controls, WhenBusy::On, false);
    SetEnabledWhere(controls, WhenBusy::Off, true);
  }
}
