#pragma once
// The proxy port field read as a whole number (ReadWholeNumber); a number outside the port
// range is not refused here.
#include <string>

// Throws Error "'<text>' is not a valid integer value" when the text does not convert.
int ParsePortText(const std::string& text);
