/*
 * Turns an error code into the system's message text, with a fallback when there is none.
 */
#include "platform/win32/system_text.h"

#include <windows.h>

std::string SystemErrorText(unsigned long code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // When FormatMessage has no text for code N, the result is "System error N".
  std::string text = length ? std::string(buffer, length) : "System error " + std::to_string(code);
  LocalFree(buffer);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}
