// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "commands.h"

namespace qvn_tool {

// Only the field that matches `kind` is read. A missing string becomes null, while an empty one
// becomes "" in quotes, so a JSON reader can tell them apart.
std::string ResultAsJson(const CallResult& result) {
  switch (result.kind) {
    case CallResult::Kind::kNoString: return "null";
    case CallResult::Kind::kString:
      // Indent -1 keeps the JSON on one line, and `replace` turns invalid UTF-8 into U+FFFD where
      // the default handler would throw.
      return nlohmann::json(result.text)
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case CallResult::Kind::kSigned: return std::to_string(result.signed_value);
    case CallResult::Kind::kUnsigned: return std::to_string(result.unsigned_value);
    case CallResult::Kind::kBoolean: return result.boolean ? "true" : "false";
  }
  return "null";
}

// A missing string prints nothing at all, an empty one a bare line end.
std::string ResultAsText(const CallResult& result) {
  switch (result.kind) {
    case CallResult::Kind::kNoString: return "";
    case CallResult::Kind::kString: return result.text + "\n";
    case CallResult::Kind::kSigned: return std::to_string(result.signed_value) + "\n";
    case CallResult::Kind::kUnsigned: return std::to_string(result.unsigned_value) + "\n";
    case CallResult::Kind::kBoolean: return result.boolean ? "true\n" : "false\n";
  }
  return "";
}

}  // namespace qvn_tool
