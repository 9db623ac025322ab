#pragma once
#include <windows.h>

namespace ui {

// Moves a top-level window to the middle of the screen, keeping its size.
void CentreOnScreen(HWND window);

}  // namespace ui
