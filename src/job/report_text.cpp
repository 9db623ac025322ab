/*
 * Strips trailing dots and blanks together, so "Access denied. \r\n" ends at "denied".
 */
#include "job/report_text.h"

std::string WithoutFullStop(std::string text) {
  while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
    text.pop_back();
  return text;
}
