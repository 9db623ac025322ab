#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/fs/same_file.h"

#include "platform/ascii.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The path's text resolved: either separator, repeated ones as one (a leading pair, a network
// path, stays), "." dropped, ".." taking back the name before it, ASCII letters in lower case.
std::string Key(const std::string& path) {
  std::string lead;
  size_t at = 0;
  while (at < path.size() && IsSeparator(path[at]) && lead.size() < 2) {
    lead += '/';
    ++at;
  }
  std::vector<std::string> names;
  while (at <= path.size()) {
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string name = AsciiLower(path.substr(at, end - at));
    if (name == "..") {
      if (!names.empty() && names.back() != "..") names.pop_back();
      else if (lead.empty()) names.push_back(name);  // above a relative path's start
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  std::string key = lead;
  for (size_t i = 0; i < names.size(); ++i) key += (i ? "/" : "") + names[i];
  return key;
}

// The folder the path's last name is in, as the system spells it here.
bool FolderOf(const std::string& path, struct stat& info) {
  std::string folder = path;
  for (char& c : folder)
    if (c == '\\') c = '/';
  const size_t cut = folder.find_last_of('/');
  folder = cut == std::string::npos ? "." : folder.substr(0, cut + 1);
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string LastName(const std::string& key) {
  const size_t cut = key.find_last_of('/');
  return cut == std::string::npos ? key : key.substr(cut + 1);
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::string key_a = Key(a), key_b = Key(b);
  if (key_a == key_b) return true;
  if (LastName(key_a) != LastName(key_b)) return false;
  struct stat folder_a {}, folder_b {};
  return FolderOf(a, folder_a) && FolderOf(b, folder_b) && folder_a.st_dev == folder_b.st_dev &&
         folder_a.st_ino == folder_b.st_ino;
}
