/*
 * Converts the proxy port field, or throws Error quoting the text as it was typed.
 */
#include "job/port_text.h"

#include "job/whole_number.h"
#include "platform/error.h"

int ParsePortText(const std::string& text) {
  if (std::optional<std::int32_t> port = ReadWholeNumber(text)) return *port;
  throw Error("'" + text + "' is not a valid integer value");
}
