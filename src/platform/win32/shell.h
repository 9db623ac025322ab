#pragma once
// The shell calls of the window: open with the associated program, the documents folder.
#include <string>

// Opens an address or a folder with its associated program ("open", SW_SHOWDEFAULT, no owner).
// The result is not examined.
void ShellOpen(const std::string& target);

// The current user's documents folder; empty when the shell cannot say.
std::string DocumentsFolder();
