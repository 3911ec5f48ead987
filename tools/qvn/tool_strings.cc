// SPDX-License-Identifier: MIT
#include "tool_strings.h"

#include "options.h"
#include "qo/qo.h"

namespace qvn_tool {

std::string ToolText(WordKey key) {
  const ToolWord& word = key.word();
  // The bundle is looked up anew on each call, so a bundle has to be registered before the first
  // word is asked for.
  QoStringRef text = QoBundleCopyLocalizedString(
      QoBundleGetWithIdentifier(QoStringMakeConstant(kBundleIdentifier)),
      QoStringMakeConstant(word.key), QoStringMakeConstant(word.english),
      QoStringMakeConstant("Qvn"));
  if (text == nullptr) return word.english;
  // The bytes are copied out before the release, which may free them.
  std::string result(QoStringGetUTF8(text), QoStringGetUTF8Length(text));
  QoRelease(text);
  return result;
}

}  // namespace qvn_tool
