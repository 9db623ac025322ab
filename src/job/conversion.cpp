#include "job/conversion.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string WithoutFullStop(std::string text) {
  while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
    text.pop_back();
  return text;
}

std::string ExitCodeText(uint32_t code) {
  // Small codes are the encoder's own; large ones are system status codes, read in hex.
  if (code < 0x10000) return std::to_string(code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return hex;
}

std::string Kept(const JobNames& names, const std::string& what) {
  return what + ". The download was kept as " + Quoted(names.temp);
}

std::optional<std::string> RunEncoder(const JobNames& names, FileSystem& files, EncoderRunner& runner,
                                      const std::string& exe_folder) {
  // The encoder would ask before overwriting, on a console nobody sees; the user has already
  // agreed to the replacement.
  if (files.Exists(names.target)) {
    FileResult removed = files.Delete(names.target);
    if (!removed)
      return Kept(names, "The target file " + Quoted(names.target) + " could not be replaced (" +
                             WithoutFullStop(removed.error) + ")");
  }
  const std::string parameters = names.format == OutputFormat::Avi
                                     ? AviCommandLine(names.temp, names.target)
                                     : MpegCommandLine(names.temp, names.target);
  const std::string encoder = EncoderPath(exe_folder);
  RunOutcome outcome = runner.Run(encoder, parameters);
  switch (outcome.kind) {
    case RunOutcome::Kind::NotStarted:
      return Kept(names, "The conversion failed (" + Quoted(encoder) + " could not be started: " +
                             WithoutFullStop(outcome.error) + ")");
    case RunOutcome::Kind::WaitFailed:
      return Kept(names, "The conversion failed (its end could not be awaited: " +
                             WithoutFullStop(outcome.error) + ")");
    case RunOutcome::Kind::Exited:
      if (outcome.exit_code != 0)
        return Kept(names, "The conversion failed (exit code " + ExitCodeText(outcome.exit_code) + ")");
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string AviCommandLine(const std::string& temp, const std::string& target) {
  return "-vtag XVID -i " + Quoted(temp) + " " + Quoted(target);
}

std::string MpegCommandLine(const std::string& temp, const std::string& target) {
  return "-i " + Quoted(temp) + " -vcodec mpeg1video -r 30 " + Quoted(target);
}

std::string EncoderPath(const std::string& exe_folder) { return exe_folder + "ffmpeg.exe"; }

std::optional<std::string> ConvertDownload(const JobNames& names, FileSystem& files,
                                           EncoderRunner& runner, const std::string& exe_folder) {
  if (names.format != OutputFormat::Flv) return RunEncoder(names, files, runner, exe_folder);
  FileResult copied = files.CopyReplacing(names.temp, names.target);
  if (!copied) return Kept(names, "The copy failed (" + WithoutFullStop(copied.error) + ")");
  return std::nullopt;
}
