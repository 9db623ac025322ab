#pragma once
// A system message box centred on the screen rather than on its owner, as the job's dialogs are.
#include <windows.h>

#include <string>

int CentredMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
