#pragma once
// The system's text for an error number, as FormatMessage gives it, without the trailing line break.
#include <string>

std::string SystemErrorText(unsigned long code);
