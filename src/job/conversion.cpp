#include "job/conversion.h"

#include <cstdio>
#include <optional>

#include "job/earlier_file.h"
#include "job/report_text.h"

namespace {

std::string ExitCodeText(uint32_t code) {
  // Small codes are the encoder's own; large ones are system status codes, read in hex.
  if (code < 0x10000) return std::to_string(code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return hex;
}

// What went wrong, or nothing when the target was made.
std::optional<std::string> RunEncoder(const JobNames& names, FileSystem& files, EncoderRunner& runner,
                                      const std::string& exe_folder) {
  const std::string parameters = names.format == OutputFormat::Avi
                                     ? AviCommandLine(names.temp, names.target)
                                     : MpegCommandLine(names.temp, names.target);
  const std::string encoder = EncoderPath(exe_folder);
  RunOutcome outcome = runner.Run(encoder, parameters);
  switch (outcome.kind) {
    case RunOutcome::Kind::NotStarted:
      return "The conversion failed (" + Quoted(encoder) + " could not be started: " +
             WithoutFullStop(outcome.error) + ")";
    case RunOutcome::Kind::WaitFailed:
      return "The conversion failed (its end could not be awaited: " + WithoutFullStop(outcome.error) + ")";
    case RunOutcome::Kind::Exited:
      if (outcome.exit_code != 0) return "The conversion failed (exit code " + ExitCodeText(outcome.exit_code) + ")";
      if (!files.Exists(names.target)) return std::string("The conversion failed (it made no file)");
      return std::nullopt;
  }
  return std::nullopt;
}

// The finished download becomes the target in place; a copy only when the rename fails.
std::optional<std::string> MoveDownload(const JobNames& names, FileSystem& files,
                                        const std::function<void()>& keep_answering) {
  if (files.Rename(names.temp, names.target)) return std::nullopt;
  FileResult copied = files.CopyReplacing(names.temp, names.target, keep_answering);
  if (!copied) return "The copy failed (" + WithoutFullStop(copied.error) + ")";
  return std::nullopt;
}

std::string Failed(const JobNames& names, const std::string& what, const std::string& earlier) {
  return what + ". " + (earlier.empty() ? "" : earlier + " ") + "The download was kept as " + Quoted(names.temp);
}

}  // namespace

std::string AviCommandLine(const std::string& temp, const std::string& target) {
  return "-vtag XVID -i " + Quoted(temp) + " " + Quoted(target);
}

std::string MpegCommandLine(const std::string& temp, const std::string& target) {
  return "-i " + Quoted(temp) + " -vcodec mpeg1video -r 30 " + Quoted(target);
}

std::string EncoderPath(const std::string& exe_folder) { return exe_folder + "ffmpeg.exe"; }

ConversionOutcome ConvertDownload(const JobNames& names, FileSystem& files, EncoderRunner& runner,
                                  const std::string& exe_folder, const std::function<void()>& keep_answering) {
  // The encoder would ask before overwriting, on a console nobody sees; the user has already
  // agreed to the replacement, but not to losing the file before a new one exists.
  EarlierFile earlier(files, names.target);
  if (FileResult set_aside = earlier.SetAside(); !set_aside)
    return {false, Failed(names,
                          "The target file " + Quoted(names.target) + " could not be replaced (" +
                              WithoutFullStop(set_aside.error) + ")",
                          "")};
  std::optional<std::string> failure = names.format == OutputFormat::Flv
                                           ? MoveDownload(names, files, keep_answering)
                                           : RunEncoder(names, files, runner, exe_folder);
  if (failure) return {false, Failed(names, *failure, earlier.PutBack())};
  return {true, earlier.Drop()};
}
