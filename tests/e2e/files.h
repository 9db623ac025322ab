#pragma once
// The files a flow looks at: fresh folders of its own, whole-file reads and writes.
#include <optional>
#include <string>

namespace e2e {

// A Unix path (as the test runner passes it under Wine) as a Windows path; other paths unchanged.
std::string WindowsPath(const std::string& path);

// A new empty folder below the suite's own scratch folder; name may hold spaces.
std::string FreshFolder(const std::string& name);
// Removes the suite's scratch folder (at the end of the run).
void RemoveScratch();

bool FileExists(const std::string& path);
std::optional<std::string> ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);
// Copies, replacing; false on failure.
bool CopyOver(const std::string& from, const std::string& to);
std::string Join(const std::string& folder, const std::string& name);

}  // namespace e2e
