// SPDX-License-Identifier: MIT
#include "bundle/preferred_languages.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "bundle/language_candidates.h"
#include "common/text.h"
#include "qo/guarded.hpp"
#include "qo/published.hpp"
#include "qo/setup.h"

namespace qo::bundle {
namespace {

using Candidates = std::vector<std::string>;

// The list set by QoSetupSetPreferredLanguages; none: take the environment's.
Published<Candidates> gSetCandidates;

const char* FirstNonEmptyVariable(const char* const* names, const char** found_name) {
  for (const char* const* name = names; *name != nullptr; ++name) {
    const char* value = std::getenv(*name);
    if (value != nullptr && *value != '\0') {
      *found_name = *name;
      return value;
    }
  }
  return nullptr;
}

Candidates FromEnvironment() {
  static const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", nullptr};
  const char* name = nullptr;
  const char* value = FirstNonEmptyVariable(kVariables, &name);
  if (value == nullptr) return {};
  // LANGUAGE is a colon-separated list; the others name one locale.
  return CandidatesFromList(value, std::string_view(name) == "LANGUAGE" ? ':' : '\0');
}

const Candidates& EnvironmentCandidates() {
  static const Candidates* const kFromEnvironment = new Candidates(FromEnvironment());
  return *kFromEnvironment;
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

std::vector<std::string> CandidatesFromList(std::string_view list, char separator) {
  Candidates candidates;
  while (!list.empty()) {
    std::string_view entry =
        separator == '\0' ? std::exchange(list, {}) : common::TakePiece(list, separator);
    AddLanguageCandidates(entry, candidates);
  }
  return candidates;
}

const std::vector<std::string>& PreferredLanguageCandidates() {
  const Candidates* set = gSetCandidates.Get();
  return set != nullptr ? *set : EnvironmentCandidates();
}

}  // namespace qo::bundle

void QoSetupSetPreferredLanguages(const char* commaSeparated) {
  qo::GuardedVoid([&] {
    using qo::bundle::Candidates;
    std::unique_ptr<const Candidates> list;
    if (commaSeparated != nullptr) {
      list =
          std::make_unique<const Candidates>(qo::bundle::CandidatesFromList(commaSeparated, ','));
    }
    qo::bundle::gSetCandidates.Publish(std::move(list));
  });
}
