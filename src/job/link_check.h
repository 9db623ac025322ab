#pragma once
// The link check: refuses links that are not a video of the site, takes the video
// identifier, forms the job names and asks before an existing target is replaced.
#include <optional>
#include <string>

#include "job/job_names.h"
#include "job/job_window.h"
#include "job/job.h"
#include "platform/fs/file_system.h"

// Removes every character of code 32 or less from both ends.
std::string TrimControls(const std::string& text);

// The identifier after the first "v=" of the trimmed link; call only when the link holds "v=".
std::string VideoIdFrom(const std::string& link);
bool IsValidVideoId(const std::string& id);

std::string InvalidLinkMessage();

struct LinkCheckInput {
  std::string link;
  std::string save_folder;
  int format_index = 0;
};

// The job names, or nothing when the job ends here (after its dialog, or when the user
// declined to overwrite). Changes no control, and no file but what a run cut short left, which
// it puts right (RecoverUnfinished) before asking about the target. job is this job, among the
// running ones: files another job uses are refused, and the job's own are registered in it before
// the overwrite question, so a job begun while the question is up finds them taken.
std::optional<JobNames> CheckLink(const LinkCheckInput& input, JobWindow& window, FileSystem& files,
                                  Job& job);
