#pragma once
// The download job: what the Start and Stop buttons do.
#include <memory>

#include "job/fetch_progress.h"
#include "job/job_names.h"
#include "job/job_services.h"
#include "job/job_window.h"
#include "job/running_jobs.h"

class Downloader {
 public:
  explicit Downloader(JobWindow& window);
  Downloader(JobWindow& window, JobServices services);
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Runs one whole job, from the link check to the delete of the temporary file.
  // Throws Error for the standard error report.
  void Run();
  // Sets the stop request and does nothing else.
  void RequestStop();
  // The jobs that have not ended, this object's and any its caller registers.
  RunningJobs& Jobs() { return running_; }

 private:
  // Fetches into the temporary file and leaves the window idle. False when a stop came
  // before any body byte, so there is nothing to convert.
  bool Fetch(const JobNames& names);

  JobWindow& window_;
  JobServices services_;
  // Shared by nested jobs, which run through this same object.
  ProgressState state_;
  RunningJobs running_;
};
