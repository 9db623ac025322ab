#pragma once
// The download job: what the Start and Stop buttons do.
#include <memory>
#include <vector>

#include "job/conversion.h"
#include "job/fetch_progress.h"
#include "job/job_names.h"
#include "job/job_services.h"
#include "job/job_window.h"
#include "job/running_jobs.h"

inline constexpr char kEmptyAnswerText[] = "The server's answer held no video, so nothing was saved";

class Downloader {
 public:
  Downloader(JobWindow& window, JobServices services);
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Runs one whole job, from the link check to the delete of the temporary file. job is its entry
  // in Jobs(), made by the caller so that the job counts as running until its report has been
  // answered; the link check gives it the job's files. Throws Error for the standard error report.
  void Run(RunningJobs::Entry& job);
  // Stops the innermost job, the one the window shows (see JobStop for what that means where).
  void RequestStop();
  // The session is ending and the program will be ended as soon as the window has answered:
  // stops every job, which ends every running encoder, and settles their files at once (the
  // earlier file back, no half-made target, the download kept). The jobs then end without a report.
  void EndSession();
  // The jobs that have not ended, this object's and any its caller registers.
  RunningJobs& Jobs() { return running_; }

 private:
  // A job from the link check to its end, innermost last; what Stop and EndSession act on.
  class ActiveJob {
   public:
    explicit ActiveJob(Downloader& owner);
    ActiveJob(const ActiveJob&) = delete;
    ActiveJob& operator=(const ActiveJob&) = delete;
    ~ActiveJob();
    JobStop stop;
    Conversion* conversion = nullptr;  // once the job converts

   private:
    Downloader& owner_;
  };

  // Runs the conversion, with Stop available while the encoder runs.
  ConversionOutcome Convert(Conversion& conversion, OutputFormat format);
  // Fetches into the temporary file and leaves the window idle. False when the job was stopped
  // before a byte became the video's, so there is nothing to convert.
  bool Fetch(const JobNames& names, JobStop& stop);
  // A fetch that ended on its own with no body byte (a 204, a length of 0, a close at once) has
  // brought no video: the empty file goes, nothing is made or replaced, and the report says so.
  void EndIfNoBody(const JobNames& names, const JobStop& stop);

  JobWindow& window_;
  JobServices services_;
  // Shared by nested jobs, which run through this same object.
  ProgressState state_;
  RunningJobs running_;
  std::vector<ActiveJob*> active_;
  bool session_ended_ = false;
};
