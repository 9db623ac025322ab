#pragma once
// The download job: what the Start and Stop buttons do.
#include <memory>

#include "job/conversion.h"
#include "job/fetch_progress.h"
#include "job/job.h"
#include "job/job_services.h"
#include "job/job_window.h"

inline constexpr char kEmptyAnswerText[] = "The server's answer held no video, so nothing was saved";

class Downloader {
 public:
  Downloader(JobWindow& window, JobServices services);
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Takes job through its steps (see job.h), from the link check to the delete of the temporary
  // file. The caller made job on Jobs() at the click, so that it counts as running until its
  // report has been answered. Throws Error for the standard error report.
  void Run(Job& job);
  // Stops the innermost job, the one the window shows.
  void RequestStop() { jobs_.StopInnermost(); }
  // The session is ending: see JobStack::EndSession.
  void EndSession() { jobs_.EndSession(); }
  // The jobs that run, nested ones included.
  JobStack& Jobs() { return jobs_; }

 private:
  enum class Fetched {
    Nothing,  // stopped before a byte became the video's: nothing to convert
    NoBody,   // ended on its own with no body byte (a 204, a length of 0, a close at once)
    Video,
  };
  // Fetches into the temporary file and leaves the window idle.
  Fetched Fetch(Job& job);
  // Runs the conversion, with Stop available while the encoder runs.
  ConversionOutcome Convert(Conversion& conversion, OutputFormat format);
  // The job is over: one outside it whose encoder still runs has the window back, Stop included.
  void Over(Job& job);

  JobWindow& window_;
  JobServices services_;
  // Shared by nested jobs, which run through this same object.
  ProgressState state_;
  JobStack jobs_;
};
