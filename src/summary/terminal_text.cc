// SPDX-License-Identifier: MIT
#include "summary/terminal_text.h"

#include <cstdio>

namespace qvn::summary {

// Works byte by byte in one pass; bytes of multi-byte UTF-8 characters other than the C1 controls
// go through unchanged.
std::string ShownOnTerminal(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    char escape[12];
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else if (byte == 0xC2 && at + 1 < text.size() &&
               static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u{%02x}", static_cast<unsigned char>(text[++at]));
      shown += escape;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace qvn::summary
