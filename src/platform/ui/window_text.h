#pragma once
// The text of any window as a string: what a control reads back from its own window, or a caller
// from any other.
#include <windows.h>

#include <string>

namespace ui {

// GetWindowTextA's text; empty when the window has none.
std::string WindowText(HWND hwnd);

}  // namespace ui
