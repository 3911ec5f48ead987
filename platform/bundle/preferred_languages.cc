// SPDX-License-Identifier: MIT
#include "bundle/preferred_languages.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "bundle/language_candidates.h"
#include "common/published_table.h"
#include "common/setup_generation.h"
#include "common/text.h"
#include "qo/guarded.hpp"
#include "qo/made_once.hpp"
#include "qo/published.hpp"
#include "qo/setup_bundle.h"

namespace qo::bundle {
namespace {

using Candidates = std::vector<std::string>;

// Every list ever set, interned by its candidates (a list's address is then its identity, and
// setting the same list again keeps nothing), never freed.
common::PublishedTable<Candidates> gInternedLists;
// The list set by QoSetupSetPreferredLanguages; none: take the environment's. The box is freed
// once unread, the list it points at never.
Published<const Candidates*> gSetCandidates;

const Candidates* Interned(Candidates list) {
  std::string key;
  for (const std::string& candidate : list) key += candidate + '\0';
  return &gInternedLists.FindOrAdd(key, [&] { return std::move(list); });
}

// The candidates of the first variable that is set, not empty and within the bounds; none
// when there is no such variable.
Candidates FromEnvironment() {
  struct Variable {
    const char* name;
    char separator;  // LANGUAGE is a colon-separated list; the others name one locale
  };
  static constexpr Variable kVariables[] = {
      {"LANGUAGE", ':'}, {"LC_ALL", '\0'}, {"LC_MESSAGES", '\0'}, {"LANG", '\0'}};
  for (const Variable& variable : kVariables) {
    const char* value = std::getenv(variable.name);
    if (value == nullptr || *value == '\0') continue;
    if (std::optional<Candidates> candidates = CandidatesFromList(value, variable.separator)) {
      return std::move(*candidates);
    }
  }
  return {};
}

const Candidates& EnvironmentCandidates() {
  static MadeOnce<Candidates> from_environment;
  return from_environment.Get(&FromEnvironment);
}

}  // namespace

std::string LanguageTagFromEntry(std::string_view entry) {
  entry = common::Trim(entry);
  entry = entry.substr(0, entry.find_first_of(".@"));
  if (entry == "C" || entry == "POSIX") return "en";
  std::string tag(entry);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

std::optional<std::vector<std::string>> CandidatesFromList(std::string_view list, char separator) {
  if (list.size() > kMaxLanguageListLength) return std::nullopt;
  if (separator != '\0' && static_cast<size_t>(std::count(list.begin(), list.end(), separator)) >=
                               kMaxLanguageListEntries) {
    return std::nullopt;
  }
  Candidates candidates;
  while (!list.empty()) {
    std::string_view entry =
        separator == '\0' ? std::exchange(list, {}) : common::TakePiece(list, separator);
    if (common::Trim(entry).size() > kMaxLanguageTagLength) continue;
    AddLanguageCandidates(entry, candidates);
  }
  return candidates;
}

const std::vector<std::string>& PreferredLanguageCandidates() {
  const Candidates* const* set = gSetCandidates.Get();
  return set != nullptr ? **set : EnvironmentCandidates();
}

}  // namespace qo::bundle

void QoSetupSetPreferredLanguages(const char* commaSeparated) {
  qo::GuardedVoid([&] {
    using qo::bundle::Candidates;
    // A list past the bounds counts as none: the environment's languages apply.
    std::unique_ptr<const Candidates* const> list;
    if (commaSeparated != nullptr) {
      if (std::optional<Candidates> candidates =
              qo::bundle::CandidatesFromList(commaSeparated, ',')) {
        list =
            std::make_unique<const Candidates* const>(qo::bundle::Interned(std::move(*candidates)));
      }
    }
    qo::bundle::gSetCandidates.Publish(std::move(list));
    qo::common::AdvanceSetupGeneration();
  });
}
