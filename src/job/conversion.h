#pragma once
// Makes the target file from the temporary file: the encoder for AVI and MPEG, a rename (or,
// when that fails, a copy) for FLV. A target that exists already survives until the new one
// does (see EarlierFile).
#include <functional>
#include <string>

#include "job/encoder_runner.h"
#include "job/job_names.h"
#include "platform/fs/file_system.h"

// Paths stand in double quotes, never escaped.
std::string AviCommandLine(const std::string& temp, const std::string& target);
std::string MpegCommandLine(const std::string& temp, const std::string& target);
std::string EncoderPath(const std::string& exe_folder);

struct ConversionOutcome {
  // Whether the new target exists; when not, the caller keeps the temporary file.
  bool target_made = false;
  // What to tell the user about both files, or "" when all went as asked.
  std::string report;
};

// keep_answering handles the window's messages; it runs during a copy.
ConversionOutcome ConvertDownload(const JobNames& names, FileSystem& files, EncoderRunner& runner,
                                  const std::string& exe_folder, const std::function<void()>& keep_answering);
