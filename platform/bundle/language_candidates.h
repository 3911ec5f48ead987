// SPDX-License-Identifier: MIT
// The language tags tried for one entry of the preferred languages. A locale setting often
// means more than it spells out: "zh_TW" is written in Traditional Chinese (zh-Hant),
// "sr_RS@latin" in Latin script (sr-Latn), "iw" is Hebrew's retired code (he), and "no" and
// "nn" readers are served by Bokmål (nb). The entry is tried as given and then without its
// region or script, as before; these forms are tried among them, before the bare language.
#ifndef QO_BUNDLE_LANGUAGE_CANDIDATES_H
#define QO_BUNDLE_LANGUAGE_CANDIDATES_H

#include <string>
#include <string_view>
#include <vector>

namespace qo::bundle {

// Appends the tags to try for `entry`, a language tag ("zh-Hant-TW") or a POSIX locale name
// ("sr_RS.UTF-8@latin"), in the order to try them, leaving out those `candidates` already
// holds (compared ignoring case):
//   1. the entry as given, then its shorter forms down to but not including the language
//      (zh-Hant-TW, zh-Hant); left out when a modifier names the script, which form 2 adds;
//   2. the same for the locale ICU makes of it, with the modifier's script set and retired
//      codes replaced (sr-Latn-RS, sr-Latn; he-IL);
//   3. the language with the script it is most likely written in (zh-Hant, sr-Cyrl);
//   4. the bare language (zh), and the language its readers read too, if any (nn: nb).
void AddLanguageCandidates(std::string_view entry, std::vector<std::string>& candidates);

}  // namespace qo::bundle

#endif
