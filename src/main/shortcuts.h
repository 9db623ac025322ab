#pragma once
// The keyboard's way through a download: Alt+S presses Start and Esc presses Stop, from any
// control of the window, while that button is enabled. The focus order, Start's staying out of
// it and the link field's inert Enter are untouched. Screen readers are told the same keys.
#include "platform/ui/key_shortcuts.h"

class T_mainForm;

void GiveShortcuts(T_mainForm& form, ui::KeyShortcuts& shortcuts);
