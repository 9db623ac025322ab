#pragma once
#include <windows.h>

namespace ui {

// Where a top-level window of this size lies in the middle of the screen.
RECT CentredOnScreen(SIZE size);
// Moves a top-level window to the middle of the screen, keeping its size.
void CentreOnScreen(HWND window);

}  // namespace ui
