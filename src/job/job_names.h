#pragma once
// The names one job works with, formed once when Start is pressed.
#include <string>

enum class OutputFormat { Avi, Mpeg, Flv };

// Position 0 is AVI, 1 MPEG, any other FLV.
OutputFormat FormatFromIndex(int index);
const char* Extension(OutputFormat format);

struct JobNames {
  std::string video_id;
  std::string target;  // save folder, "\", identifier, extension
  std::string temp;    // target with "_" appended
  std::string url;     // the fetch address
  OutputFormat format = OutputFormat::Flv;
};

JobNames MakeJobNames(const std::string& video_id, const std::string& save_folder, int format_index);
