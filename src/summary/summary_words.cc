// SPDX-License-Identifier: MIT
#include "summary/summary_words.h"

#include "frame/bundle.h"
#include "frame/text.h"
#include "summary/owned_text.h"

namespace qvn::summary {

// Looks the key up in the bundle's Summary table and falls back to the English text. TextOf copies
// the bytes before the held string is released on return.
std::string WordText(const SummaryWord& word) {
  const frame::StringRef text =
      frame::CopyLocalizedString(frame::GetQVNBundleRef(), QoStringMakeConstant(word.key),
                                 QoStringMakeConstant(word.english), QVN_STR("Summary"));
  if (!text) return word.english;
  return TextOf(text.get());
}

}  // namespace qvn::summary
