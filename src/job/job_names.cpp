/*
 * Forms a job's names from the video identifier, the save folder and the format position; the
 * temporary name is the target with "_" appended.
 */
#include "job/job_names.h"

#include "job/site.h"

OutputFormat FormatFromIndex(int index) {
  switch (index) {
    case 0: return OutputFormat::Avi;
    case 1: return OutputFormat::Mpeg;
    default: return OutputFormat::Flv;
  }
}

const char* Extension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Avi: return ".avi";
    case OutputFormat::Mpeg: return ".mpeg";
    // Flv falls through to the shared return, so it ends in ".flv" like any other value.
    case OutputFormat::Flv: break;
  }
  return ".flv";
}

JobNames MakeJobNames(const std::string& video_id, const std::string& save_folder, int format_index) {
  JobNames names;
  names.video_id = video_id;
  names.format = FormatFromIndex(format_index);
  // For example, folder "D:\v", identifier "abc" and position 1 give "D:\v\abc.mpeg", and the
  // temporary name "D:\v\abc.mpeg_".
  names.target = save_folder + "\\" + video_id + Extension(names.format);
  names.temp = names.target + "_";
  names.url = FetchAddress(video_id);
  return names;
}
