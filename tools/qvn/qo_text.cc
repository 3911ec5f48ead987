// SPDX-License-Identifier: MIT
#include "qo_text.h"

namespace qvn_tool {

std::string TextOf(QoStringRef string) {
  if (string == nullptr) return {};
  return std::string(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
}

std::optional<std::string> TakeText(QoStringRef owned) {
  if (owned == nullptr) return std::nullopt;
  // The text is copied out before the release, since the string's bytes may go away once the
  // tool's reference is given up.
  std::string text = TextOf(owned);
  QoRelease(owned);
  return text;
}

}  // namespace qvn_tool
