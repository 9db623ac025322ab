/*
 * Reads a window's text into a string, sizing the buffer from the length the system reports first.
 */
#include "platform/ui/window_text.h"

#include <vector>

namespace ui {

std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthA(hwnd);
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  const int got = GetWindowTextA(hwnd, buffer.data(), n + 1);
  // Only the characters actually copied are kept; a failed copy gives an empty string.
  return std::string(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

}  // namespace ui
