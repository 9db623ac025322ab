#pragma once
// The keyboard's way through a download: Alt+S presses Start and Esc presses Stop, from any
// control of the window, while that button is enabled. The focus order, Start's staying out of
// it and the link field's inert Enter are untouched. Screen readers are told the same keys.
#include <windows.h>

#include "platform/ui/flat_button.h"
#include "platform/ui/key_shortcuts.h"
#include "platform/ui/picture_button.h"

// Alt+S for `start`, Esc for `stop`, from any control of `window`.
void GiveShortcuts(HWND window, ui::FlatButton& start, ui::PictureButton& stop, ui::KeyShortcuts& shortcuts);
