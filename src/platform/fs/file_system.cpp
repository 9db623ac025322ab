/*
 * Holds the ended-copy text and the shared create-failure message, e.g. Cannot create file
 * "a.tmp". followed by the system's text.
 */
#include "platform/fs/file_system.h"

const char kCopyEnded[] = "The copy was ended";

std::string CreateFileErrorText(const std::string& path, const std::string& system_text) {
  return "Cannot create file \"" + path + "\". " + system_text;
}
