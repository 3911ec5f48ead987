// SPDX-License-Identifier: MIT
// The process's preferred languages: set whole by QoSetupSetPreferredLanguages, else read once
// from the environment. Kept as the ordered list of tags to try, each followed by its shorter
// forms and the forms it implies (zh_TW: zh-TW, zh-Hant, zh; see language_candidates.h).
#ifndef QO_BUNDLE_PREFERRED_LANGUAGES_H
#define QO_BUNDLE_PREFERRED_LANGUAGES_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qo::bundle {

// The tags to try, in order; valid until the process ends.
const std::vector<std::string>& PreferredLanguageCandidates();

// A language tag from one list entry: "de_DE.UTF-8@euro" gives "de-DE", "C" and "POSIX" give
// "en", blanks around it are dropped; empty when nothing is left.
std::string LanguageTagFromEntry(std::string_view entry);

// Bounds on what the environment or a set-up call may ask for. A longer entry is no language
// tag and is skipped whole (never cut down to a shorter form); a longer list is ignored whole,
// as if it were not set.
inline constexpr size_t kMaxLanguageTagLength = 64;
inline constexpr size_t kMaxLanguageListLength = 4096;
inline constexpr size_t kMaxLanguageListEntries = 32;

// The tags to try for a list separated by `separator` ('\0': the list is one entry), in time
// linear in its length; nullopt when the list is longer or has more entries than allowed.
std::optional<std::vector<std::string>> CandidatesFromList(std::string_view list, char separator);

}  // namespace qo::bundle

#endif
