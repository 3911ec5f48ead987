// SPDX-License-Identifier: MIT
// Descriptions of arrays and dictionaries: nested entries indented four spaces a level.
#ifndef QO_OBJECT_CONTAINER_TEXT_H
#define QO_OBJECT_CONTAINER_TEXT_H

#include <string>

namespace qo::object {
// `text` with every line after the first indented by four spaces.
inline std::string IndentFollowingLines(const std::string& text) {
  std::string indented;
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  return indented;
}
}  // namespace qo::object

#endif
