#include "main/accessible_names.h"

#include "main/main_form.h"
#include "platform/ui/window_text.h"

std::string LabelName(const std::string& label) {
  std::string name = label;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

void NameFieldsByTheirLabels(T_mainForm& form) {
  auto label = [](HWND hwnd) { return LabelName(ui::WindowText(hwnd)); };
  form.LinkAdvEdit.SetAccessibleName(label(form.LinkHTMLabel.hwnd()));
  form.ExampleMemo.SetAccessibleName(label(form.ExampleHTMLabel.hwnd()));
  form.SaveAdvDirectoryEdit.SetAccessibleName(label(form.SaveToHTMLabel.hwnd()));
  form.AviALComboBox.SetAccessibleName(label(form.SaveAsHTMLabel.hwnd()));
  form.ServerALEdit.SetAccessibleName(label(form.ServerALStaticText.hwnd()));
  form.PortALEdit.SetAccessibleName(label(form.PortALStaticText.hwnd()));
}
