/*
 * Registers Alt+S for Start and Esc for Stop in one Attach call, then gives each button its
 * matching accessible shortcut text.
 */
#include "main/shortcuts.h"

void GiveShortcuts(HWND window, ui::FlatButton& start, ui::PictureButton& stop, ui::KeyShortcuts& shortcuts) {
  const ui::KeyShortcut start_key{'S', true, start.hwnd()};
  const ui::KeyShortcut stop_key{VK_ESCAPE, false, stop.hwnd()};
  shortcuts.Attach(window, {start_key, stop_key});
  start.SetAccessibleShortcut(ui::ShortcutText(start_key));
  stop.SetAccessibleShortcut(ui::ShortcutText(stop_key));
}
