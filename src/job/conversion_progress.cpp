/*
 * Turns a ConversionProgress, counted in hundredths of a second, into the window's share and
 * words; ConversionText joins ConversionStage with ConversionFigure, which writes both times
 * through ClockText.
 */
#include "job/conversion_progress.h"

#include <algorithm>
#include <cstdio>

std::optional<int> ConversionPercent(const ConversionProgress& progress) {
  if (progress.ended_well) return 100;
  if (!progress.duration || *progress.duration <= 0) return std::nullopt;
  // Clamped so an odd count stays within 0 to 99: done 4200 of 19000 gives 420000 / 19000 = 22.
  const int64_t done = std::clamp<int64_t>(progress.done, 0, *progress.duration);
  // Cut down, and held below 100 until the encoder has ended well.
  return static_cast<int>(std::min<int64_t>(done * 100 / *progress.duration, 99));
}

std::string ConversionStage(const ConversionProgress& progress) {
  return std::string("Converting to ") + (progress.format == OutputFormat::Mpeg ? "MPEG" : "AVI");
}

std::string ConversionFigure(const ConversionProgress& progress) {
  if (!progress.duration) return "";
  const int64_t duration = *progress.duration;
  // An end made well shows the whole length as done, whatever the last count was.
  const int64_t done = progress.ended_well ? duration : std::clamp<int64_t>(progress.done, 0, duration);
  return ClockText(done) + " of " + ClockText(duration);
}

std::string ConversionText(const ConversionProgress& progress) {
  if (!progress.duration) return ConversionStage(progress) + "...";
  return ConversionStage(progress) + ": " + ConversionFigure(progress);
}

std::string ClockText(int64_t hundredths) {
  // A negative count reads as 0:00; 372399 hundredths cut to 3723 seconds, shown as "1:02:03".
  const int64_t seconds = std::max<int64_t>(hundredths, 0) / 100;
  char text[32];
  if (seconds < 3600)
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}
