/*
 * Makes a JSON string literal by passing the text through UTF-16 and back, then escaping it byte
 * by byte.
 */
#include "json.h"

#include <cstdio>

#include "sheetmill/engine/text.h"

namespace sheetmill::cli {

std::string JsonString(std::string_view text) {
  std::string valid = ToUtf8(ToUtf16(text));
  std::string quoted = "\"";
  // Unsigned, because bytes from 0x80 up could otherwise be negative and be escaped as control
  // characters below.
  for (unsigned char c : valid) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          quoted += escaped;
        } else {
          quoted += char(c);
        }
    }
  }
  return quoted + "\"";
}

}  // namespace sheetmill::cli
