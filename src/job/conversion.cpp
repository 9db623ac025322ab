#include "job/conversion.h"

#include <cstdio>

#include "job/report_text.h"

namespace {

std::string ExitCodeText(uint32_t code) {
  // Small codes are the encoder's own; large ones are system status codes, read in hex.
  if (code < 0x10000) return std::to_string(code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return hex;
}

}  // namespace

std::string AviCommandLine(const std::string& temp, const std::string& target) {
  return "-vtag XVID -i " + Quoted(temp) + " " + Quoted(target);
}

std::string MpegCommandLine(const std::string& temp, const std::string& target) {
  return "-i " + Quoted(temp) + " -vcodec mpeg1video -r 30 " + Quoted(target);
}

std::string EncoderPath(const std::string& exe_folder) { return exe_folder + "ffmpeg.exe"; }

Conversion::Conversion(Job& job, FileSystem& files, EncoderRunner& runner, std::string exe_folder,
                       std::function<void()> keep_answering,
                       std::function<void(const ConversionProgress&)> show_progress)
    : job_(job),
      names_(job.Names()),
      files_(files),
      runner_(runner),
      exe_folder_(std::move(exe_folder)),
      keep_answering_(std::move(keep_answering)),
      show_progress_(std::move(show_progress)),
      mark_(files, job.Names().target),
      earlier_(files, job.Names().target, &mark_) {
  job_.SetConversion(this);
}

ConversionOutcome Conversion::Run() {
  // The encoder would ask before overwriting, on a console nobody sees; the user has already
  // agreed to the replacement, but not to losing the file before a new one exists.
  if (FileResult set_aside = earlier_.SetAside(); !set_aside)
    return {false, Failed("The target file " + Quoted(names_.target) + " could not be replaced (" +
                              WithoutFullStop(set_aside.error) + ")",
                          "")};
  // Before anything writes the target: what a power cut leaves under its name is then known as unfinished.
  // The window answers meanwhile; a Stop waits for the conversion itself, which comes next.
  const auto answering = [this] {
    keep_answering_();
    return true;
  };
  if (FileResult marked = mark_.Make(answering); !marked)
    return {false, Failed("The target file " + Quoted(names_.target) + " could not be made (" +
                              WithoutFullStop(marked.error) + ")",
                          Settle())};
  const std::string failure = names_.format == OutputFormat::Flv ? MoveDownload() : RunEncoder();
  if (!failure.empty()) return {false, Failed(failure, Settle())};
  const auto flush = job_.Enter(JobStep::Flush);
  std::string report = earlier_.Drop([this] { return KeepAnswering(); });
  // Drop took it away already when an earlier file waited.
  mark_.Remove();
  return {true, std::move(report)};
}

void Conversion::EndNow() {
  // A copy cannot be ended from here; what it leaves is put right by the next Start.
  if (job_.Step() != JobStep::Encoder) return;
  job_.Stop().Set();
  Settle();
}

std::string Conversion::Settle() {
  // Once only: a second time would take the earlier file, back by then, for a half-made one.
  if (settled_) return settled_text_;
  settled_ = true;
  settled_text_ = earlier_.PutBack();
  if (settled_text_.empty()) settled_text_ = RemoveUnfinished();
  if (!files_.Exists(names_.target)) mark_.Remove();
  return settled_text_;
}

// What went wrong, or "" when the target was made.
std::string Conversion::RunEncoder() {
  const std::string parameters = names_.format == OutputFormat::Avi ? AviCommandLine(names_.temp, names_.target)
                                                                    : MpegCommandLine(names_.temp, names_.target);
  const std::string encoder = EncoderPath(exe_folder_);
  RunOutcome outcome;
  {
    const auto encoding = job_.Enter(JobStep::Encoder);
    Show({names_.format, 0, std::nullopt, false});
    outcome = runner_.Run(encoder, parameters, job_.Stop(), [this](std::string_view bytes) { Read(bytes); });
  }
  output_.Finish();
  // Only the encoder's own words, and only into the report.
  const std::string said = output_.LastLine().empty() ? "" : ": " + output_.LastLine();
  switch (outcome.kind) {
    case RunOutcome::Kind::NotStarted:
      return "The conversion failed (" + Quoted(encoder) + " could not be started: " + WithoutFullStop(outcome.error) +
             ")";
    case RunOutcome::Kind::WaitFailed:
      return "The conversion failed (its end could not be awaited: " + WithoutFullStop(outcome.error) + ")";
    case RunOutcome::Kind::Stopped:
      return "The conversion was stopped";
    case RunOutcome::Kind::Exited:
      if (outcome.exit_code != 0)
        return "The conversion failed (exit code " + ExitCodeText(outcome.exit_code) + said + ")";
      if (!files_.Exists(names_.target)) return "The conversion failed (it made no file" + said + ")";
      Show({names_.format, output_.Done().value_or(0), output_.Duration(), true});
      return "";
  }
  return "";
}

void Conversion::Read(std::string_view bytes) {
  output_.Feed(bytes);
  Show({names_.format, output_.Done().value_or(0), output_.Duration(), false});
}

void Conversion::Show(const ConversionProgress& progress) {
  // Whole seconds are what shows: a flood of output costs the window nothing.
  ConversionProgress shown = progress;
  shown.done -= shown.done % 100;
  if (shown_ == shown) return;
  shown_ = shown;
  if (show_progress_) show_progress_(shown);
}

void Conversion::ShowProgressAgain() {
  if (job_.Step() == JobStep::Encoder && shown_ && show_progress_) show_progress_(*shown_);
}

// The finished download becomes the target in place; a copy only when the rename fails.
std::string Conversion::MoveDownload() {
  if (files_.Rename(names_.temp, names_.target)) return "";
  const auto copy = job_.Enter(JobStep::Copy);
  FileResult copied = files_.CopyReplacing(names_.temp, names_.target, [this] { return KeepAnswering(); });
  if (copied) return "";
  if (job_.Stop().Stopped()) return "The copy was stopped";
  return "The copy failed (" + WithoutFullStop(copied.error) + ")";
}

bool Conversion::KeepAnswering() {
  keep_answering_();
  return !job_.Stop().Stopped();
}

std::string Conversion::RemoveUnfinished() {
  if (!files_.Exists(names_.target)) return "";
  FileResult removed = files_.Delete(names_.target);
  if (removed) return "The unfinished file " + Quoted(names_.target) + " was removed.";
  return "The unfinished file " + Quoted(names_.target) + " could not be removed (" + WithoutFullStop(removed.error) +
         ").";
}

std::string Conversion::Failed(const std::string& what, const std::string& files_text) const {
  return what + ". " + (files_text.empty() ? "" : files_text + " ") + "The download was kept as " +
         Quoted(names_.temp);
}
