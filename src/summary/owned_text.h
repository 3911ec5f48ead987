// SPDX-License-Identifier: MIT
// The library's string objects as C++ text, for the summary's writers.
#ifndef QVN_SUMMARY_OWNED_TEXT_H
#define QVN_SUMMARY_OWNED_TEXT_H

#include <optional>
#include <string>

#include "frame/ref.h"

namespace qvn::summary {

// The UTF-8 text of a string that is not owned here; empty for nullptr.
inline std::string TextOf(QoStringRef string) {
  if (string == nullptr) return {};
  return std::string(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
}

// The text of an owned string, released here; nullopt for no string.
inline std::optional<std::string> TakeText(QoStringRef owned) {
  const frame::StringRef held = frame::Adopt(owned);
  if (!held) return std::nullopt;
  return TextOf(held.get());
}

}  // namespace qvn::summary

#endif
