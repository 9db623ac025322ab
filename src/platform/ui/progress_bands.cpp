#include "platform/ui/progress_bands.h"

#include <algorithm>

namespace ui {

const std::vector<ProgressBand>& ProgressBands() {
  static const std::vector<ProgressBand> bands{
      {0, 60, RGB(0, 255, 0), RGB(225, 255, 225)},
      {60, 80, RGB(255, 255, 0), RGB(255, 255, 202)},
      {80, 100, RGB(255, 169, 83), RGB(255, 211, 168)},
  };
  return bands;
}

std::vector<BandSpan> FilledSpans(int position, int width) {
  std::vector<BandSpan> spans;
  const int p = std::clamp(position, 0, 100);
  if (width <= 0 || p == 0) return spans;
  const auto at = [width](int percent) { return (width * percent + 50) / 100; };
  const int filled = at(p);
  for (const auto& band : ProgressBands()) {
    const int left = at(band.from_percent);
    const int right = std::min(at(band.to_percent), filled);
    if (right > left) spans.push_back({left, right, &band});
  }
  return spans;
}

}  // namespace ui
