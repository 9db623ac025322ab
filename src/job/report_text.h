#pragma once
// Small pieces of the texts the job reports.
#include <string>

// A path in double quotes, as every report names a file.
inline std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A system text without its closing full stop and blanks, to stand inside a sentence.
std::string WithoutFullStop(std::string text);
