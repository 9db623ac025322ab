#pragma once
// One whole job as a click runs it: registered among the running jobs for as long as it runs.
#include "job/downloader.h"

inline void RunJob(Downloader& downloader) {
  RunningJobs::Entry job = downloader.Jobs().Begin();
  downloader.Run(job);
}
