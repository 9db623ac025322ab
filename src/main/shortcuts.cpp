#include "main/shortcuts.h"

#include "main/main_form.h"

void GiveShortcuts(T_mainForm& form, ui::KeyShortcuts& shortcuts) {
  const ui::KeyShortcut start{'S', true, form.StartAdvToolButton.hwnd()};
  const ui::KeyShortcut stop{VK_ESCAPE, false, form.StopButton.hwnd()};
  shortcuts.Attach(form.hwnd(), {start, stop});
  form.StartAdvToolButton.SetAccessibleShortcut(ui::ShortcutText(start));
  form.StopButton.SetAccessibleShortcut(ui::ShortcutText(stop));
}
