#pragma once
// The download job: what the Start and Stop buttons do.
#include "job/job_window.h"

class Downloader {
 public:
  explicit Downloader(JobWindow& window);
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Runs one whole job, from the link check to the delete of the temporary file.
  // Throws Error for the standard error report.
  void StartAdvToolButtonClick();
  // Sets the stop request and does nothing else.
  void StopButtonClick();

 private:
  JobWindow& window_;
  bool stop_requested_ = false;
};
