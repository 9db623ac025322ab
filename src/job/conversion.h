#pragma once
// Makes the target file from the temporary file: the encoder for AVI and MPEG, a rename (or,
// when that fails, a copy) for FLV. A target that exists already survives until the new one
// does (see EarlierFile); a failed run leaves nothing under the target's name that it made.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "job/conversion_progress.h"
#include "job/earlier_file.h"
#include "job/encoder_output.h"
#include "job/encoder_runner.h"
#include "job/job.h"
#include "job/job_names.h"
#include "job/unfinished_mark.h"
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

// One job's conversion: its steps Encoder, Copy and Flush (see job.h). Run waits for the encoder
// (or the copy) while the window's messages are handled; from inside that handling a stop of the
// job and EndNow end it early.
class Conversion {
 public:
  // keep_answering handles the window's messages; it runs during a copy and while the new target
  // is written through to the disk. show_progress gets how far the encoder is whenever that changes.
  // The job knows its conversion while it exists.
  Conversion(Job& job, FileSystem& files, EncoderRunner& runner, std::string exe_folder,
             std::function<void()> keep_answering, std::function<void(const ConversionProgress&)> show_progress = {});
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  ~Conversion() { job_.SetConversion(nullptr); }

  ConversionOutcome Run();
  // Tells how far the encoder is once more (the window showed another job's moments meanwhile).
  void ShowProgressAgain();
  // The program is about to be ended: stops the job, which ends the encoder, and settles the
  // files at once (the earlier file back, nothing half-made left), since nothing after this may
  // run. Nothing while no encoder runs.
  void EndNow();

 private:
  std::string RunEncoder();
  std::string MoveDownload();
  // After a failed run: the earlier file back, or else what the run left under the target's
  // name removed. What to tell the user, or "".
  std::string Settle();
  std::string RemoveUnfinished();
  void Read(std::string_view bytes);
  void Show(const ConversionProgress& progress);
  std::string Failed(const std::string& what, const std::string& files_text) const;
  // Handles the window's messages during a copy or a flush; false once the job is stopped.
  bool KeepAnswering();

  Job& job_;
  const JobNames& names_;
  FileSystem& files_;
  EncoderRunner& runner_;
  const std::string exe_folder_;
  const std::function<void()> keep_answering_;
  const std::function<void(const ConversionProgress&)> show_progress_;
  UnfinishedMark mark_;  // before earlier_, which uses it to its end
  EarlierFile earlier_;
  EncoderOutput output_;
  std::optional<ConversionProgress> shown_;
  bool settled_ = false;
  std::string settled_text_;
};
