#pragma once
// One whole job as a click runs it: on the running jobs for as long as it runs.
#include "job/downloader.h"

inline void RunJob(Downloader& downloader) {
  Job job(downloader.Jobs());
  downloader.Run(job);
}
