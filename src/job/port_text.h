#pragma once
// The proxy port field read as a whole number: leading spaces, one sign, then decimal
// digits, or hexadecimal digits after "$" or "0x". Anything else is refused.
#include <string>

// Throws Error "'<text>' is not a valid integer value".
int ParsePortText(const std::string& text);
