#include "main/control_table.h"

namespace {

// The controls a download switches, counted from the layout.
constexpr int CountBusyRows() {
  int rows = 0;
  for (const ControlPlace& place : kDesignedLayout)
    if (place.when_busy != WhenBusy::Kept) ++rows;
  return rows;
}
constexpr int kBusyRows = CountBusyRows();

// In the order of their busy rows, not of the layout's.
void SetEnabledWhere(const ControlTable& controls, WhenBusy when, bool enabled) {
  for (int row = 1; row <= kBusyRows; ++row)
    for (const ControlPlace& place : kDesignedLayout)
      if (place.busy_row == row && place.when_busy == when) controls[place.id].window->SetEnabled(enabled);
}

// Every control that a download switches has its place in the order, and no two share one.
constexpr bool BusyRowsAreWhole() {
  bool seen[kControlCount + 1] = {};
  for (const ControlPlace& place : kDesignedLayout) {
    const bool switched = place.when_busy != WhenBusy::Kept;
    if (switched != (place.busy_row >= 1 && place.busy_row <= kBusyRows)) return false;
    if (switched) {
      if (seen[place.busy_row]) return false;
      seen[place.busy_row] = true;
    }
  }
  return true;
}
static_assert(BusyRowsAreWhole(), "each switched control needs its own busy_row, from 1 to the number switched");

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
