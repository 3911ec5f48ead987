// SPDX-License-Identifier: MIT
// The process's preferred languages: set whole by QoSetupSetPreferredLanguages, else read once
// from the environment. Kept as the ordered list of tags to try, each followed by its shorter
// forms and the forms it implies (zh_TW: zh-TW, zh-Hant, zh; see language_candidates.h).
#ifndef QO_BUNDLE_PREFERRED_LANGUAGES_H
#define QO_BUNDLE_PREFERRED_LANGUAGES_H

#include <string>
#include <string_view>
#include <vector>

namespace qo::bundle {

// The tags to try, in order; valid until the process ends.
const std::vector<std::string>& PreferredLanguageCandidates();

// A language tag from one list entry: "de_DE.UTF-8@euro" gives "de-DE", "C" and "POSIX" give
// "en", blanks around it are dropped; empty when nothing is left.
std::string LanguageTagFromEntry(std::string_view entry);

// The tags to try for a list separated by `separator`.
std::vector<std::string> CandidatesFromList(std::string_view list, char separator);

}  // namespace qo::bundle

#endif
