#pragma once
// How far a conversion is, as the encoder tells it, and how the window puts it into words.
#include <cstdint>
#include <optional>
#include <string>

#include "job/job_names.h"

struct ConversionProgress {
  OutputFormat format = OutputFormat::Avi;
  // In hundredths of a second: how far the encoder has written, and the input's length; no length
  // while the encoder has said none (or nothing that can be read).
  int64_t done = 0;
  std::optional<int64_t> duration;
  // The encoder has ended with its target made.
  bool ended_well = false;
  bool operator==(const ConversionProgress&) const = default;
};

// The share done, 0 to 100, never 100 before the end; nothing without a length (the bar then
// moves without a figure). An end made well is 100, a length known or not.
std::optional<int> ConversionPercent(const ConversionProgress& progress);
// "Converting to AVI: 0:42 of 3:10", or "Converting to MPEG..." without a length.
std::string ConversionText(const ConversionProgress& progress);
// Its two halves: "Converting to AVI", and "0:42 of 3:10" ("" without a length).
std::string ConversionStage(const ConversionProgress& progress);
std::string ConversionFigure(const ConversionProgress& progress);
// Whole seconds as "0:42", "3:10" or "1:02:03".
std::string ClockText(int64_t hundredths);
