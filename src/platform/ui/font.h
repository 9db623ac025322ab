#pragma once
// Fonts made at one place from their designed size, so every control scales with the system DPI.
#include <windows.h>

#include <string>

#include "platform/ui/gdi.h"

namespace ui {

// A font as designed; plain values, so a layout can hold its fonts as constants.
struct FontParams {
  const char* face = "";  // "Tahoma", "MS Sans Serif"
  int pixelHeight = 11;   // character height at 96 dpi
  bool bold = false;
  bool underline = false;
};

// The font at `dpi`. When the face is not installed a similar one is used (Tahoma → Verdana,
// MS Sans Serif → Microsoft Sans Serif, then Arial), so text never falls back to a system font.
Font MakeFont(const FontParams& params, UINT dpi);

// The system's status-bar font (already at the system DPI).
Font MakeStatusBarFont();

// A DC for measuring text and asking about fonts: a memory DC compatible with the screen, made
// once for the program's one user-interface thread (a screen DC per question costs, under Wine,
// round trips for its visible region and the display's state). Leave it as it was found.
HDC MeasuringDC();

// The size of one line of text in that font.
SIZE MeasureText(HFONT font, const std::string& text);

// True when a font family of that name is installed.
bool FontFaceInstalled(const std::string& face);

}  // namespace ui
