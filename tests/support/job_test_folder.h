#pragma once
// A fresh folder for one job test, removed with everything in it afterwards, and small file
// helpers that take the program's backslash-joined paths.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class JobTestFolder {
 public:
  JobTestFolder() {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("qb-job-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~JobTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  JobTestFolder(const JobTestFolder&) = delete;
  JobTestFolder& operator=(const JobTestFolder&) = delete;

  // The folder as the save-folder field would hold it.
  std::string str() const { return path_.string(); }
  // A file in the folder, joined the way the job joins names.
  std::string operator/(const std::string& name) const { return str() + "\\" + name; }

 private:
  std::filesystem::path path_;
};

inline std::filesystem::path OnDisk(std::string path) {
#ifndef _WIN32
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  return std::filesystem::path(path);
}

inline bool FileThere(const std::string& path) { return std::filesystem::is_regular_file(OnDisk(path)); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(OnDisk(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(OnDisk(path), std::ios::binary) << bytes;
}
