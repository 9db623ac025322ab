#pragma once
// Whether two of the program's paths name one file, as the system resolves names: two jobs must
// not share a file, however each spelled its folder.
#include <string>

// On Windows: the full paths (".", "..", "\\?\" and separators resolved) are compared without
// letter case; failing that, when both folders exist, their identity (volume and file index) and
// the file names, so a mapped drive or a substituted letter matches the folder it stands for.
// Natively the same rules over a path's text (backslash or slash, ASCII letter case), with the
// folders' device and inode. Neither path needs to exist; nothing is created or changed.
bool SameFile(const std::string& a, const std::string& b);
