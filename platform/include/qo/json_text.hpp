// SPDX-License-Identifier: MIT
// A JSON string appended to a text being written piece by piece, spelled as the JSON library
// writes it (its escapes; ill-formed UTF-8 replaced), without making a JSON value for the
// printable ASCII that nearly every name is.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_JSON_TEXT_HPP
#define QO_JSON_TEXT_HPP

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qo {

inline void AppendJsonString(std::string& out, const std::string& text) {
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The string, or null for none.
inline void AppendJsonStringOrNull(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    AppendJsonString(out, *text);
  } else {
    out += "null";
  }
}

}  // namespace qo

#endif
