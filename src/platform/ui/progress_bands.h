#pragma once
// The filled part of the progress panel: which colour band covers which pixels. Kept apart from
// drawing so the arithmetic can be checked without a window.
#include <windows.h>

#include <vector>

namespace ui {

struct ProgressBand {
  int from_percent;  // the band covers [from_percent, to_percent)
  int to_percent;
  COLORREF main;    // in the middle of the bar's height
  COLORREF light;   // at its top and bottom edges
};

// 0–60 green, 60–80 yellow, 80–100 orange.
const std::vector<ProgressBand>& ProgressBands();

struct BandSpan {
  int left;   // pixels from the bar's left edge
  int right;  // exclusive
  const ProgressBand* band;
};

// The spans of the filled part for `position` percent (clamped to 0..100) of a bar `width` pixels
// wide; position 0 fills nothing.
std::vector<BandSpan> FilledSpans(int position, int width);

}  // namespace ui
