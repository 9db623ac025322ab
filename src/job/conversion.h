#pragma once
// Makes the target file from the temporary file: the encoder for AVI and MPEG, a copy for FLV.
#include <optional>
#include <string>

#include "job/encoder_runner.h"
#include "job/job_names.h"
#include "platform/fs/file_system.h"

// Paths stand in double quotes, never escaped.
std::string AviCommandLine(const std::string& temp, const std::string& target);
std::string MpegCommandLine(const std::string& temp, const std::string& target);
std::string EncoderPath(const std::string& exe_folder);

// What went wrong, naming the kept temporary file; nothing when the target was made. The
// caller keeps the temporary file on failure, so the download is never lost.
std::optional<std::string> ConvertDownload(const JobNames& names, FileSystem& files,
                                           EncoderRunner& runner, const std::string& exe_folder);
