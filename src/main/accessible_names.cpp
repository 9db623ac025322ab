/*
 * Takes each label's visible text and gives it to the field that the layout ties to that label.
 */
#include "main/accessible_names.h"

#include "main/control_table.h"
#include "platform/ui/window_text.h"

std::string LabelName(const std::string& label) {
  std::string name = label;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

void NameFieldsByTheirLabels(const ControlTable& controls) {
  for (const ControlPlace& place : kDesignedLayout) {
    if (place.named_by == ControlId::Count) continue;
    const std::string label = ui::WindowText(controls[place.named_by].window->hwnd());
    controls[place.id].accessible->SetAccessibleName(LabelName(label));
  }
}
