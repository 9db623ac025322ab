/*
 * Turns a pasted link into the job's file names, refusing it with a dialog at the first failed
 * check: site domain, "v=", identifier characters, then files another running job holds. Only
 * after these pass are the names registered, a run cut short put right, and the overwrite question
 * asked.
 */
#include "job/link_check.h"

#include "job/unfinished_mark.h"
#include "job/site.h"

namespace {

// The unsigned cast keeps bytes above 127 from counting as controls, while tab, CR, LF and space
// all do.
bool IsControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsIdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

constexpr size_t kIdLength = 11;

}  // namespace

std::string TrimControls(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsControl(text[begin])) ++begin;
  while (end > begin && IsControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string VideoIdFrom(const std::string& link) {
  std::string trimmed = TrimControls(link);
  size_t at = trimmed.find("v=");
  if (at == std::string::npos) return {};
  // At most 11 characters after "v=" are taken, so a trailing "&t=5" after a full identifier is
  // dropped; a shorter tail gives a shorter identifier.
  return TrimControls(trimmed.substr(at + 2, kIdLength));
}

bool IsValidVideoId(const std::string& id) {
  for (char c : id)
    if (!IsIdChar(c)) return false;
  return true;
}

std::string InvalidLinkMessage() { return "Invalid link. Example: " + SampleLink(); }

std::optional<JobNames> CheckLink(const LinkCheckInput& input, JobWindow& window, FileSystem& files,
                                  Job& job) {
  if (input.link.find(kSiteDomain) == std::string::npos) {
    window.ShowError("No video to download");
    return std::nullopt;
  }
  if (input.link.find("v=") == std::string::npos) {
    window.ShowError(InvalidLinkMessage());
    return std::nullopt;
  }
  std::string id = VideoIdFrom(input.link);
  if (!IsValidVideoId(id)) {
    window.ShowError(InvalidLinkMessage());
    return std::nullopt;
  }
  JobNames names = MakeJobNames(id, input.save_folder, input.format_index);
  // Both files are checked, as either may be another job's; the first clash ends the check.
  for (const std::string* path : {&names.target, &names.temp}) {
    if (job.OthersUse(*path)) {
      window.ShowError("Another job is still working on \"" + *path +
                       "\". Start this one again when it has finished.");
      return std::nullopt;
    }
  }
  job.SetNames(names);
  // Only now: a set-aside file of a job still running is that job's.
  RecoverUnfinished(files, names);
  if (files.Exists(names.target) &&
      window.AskYesNo("The target file already exists. Do you want overwrite it?") == Answer::No)
    return std::nullopt;
  return names;
}
