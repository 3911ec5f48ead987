#include "bundle/preferred_languages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "bundle/guard.h"
#include "common/text.h"
#include "qo/setup.h"

namespace qo::bundle {
namespace {

using Candidates = std::vector<std::string>;

// The list set by QoSetupSetPreferredLanguages; nullptr: take the environment's.
std::atomic<const Candidates*> gSetCandidates{nullptr};

// Every list ever set, kept until exit: a reader may still be walking a replaced one.
std::mutex gKeptListsMutex;
std::vector<std::unique_ptr<const Candidates>>* gKeptLists = nullptr;

const Candidates* Keep(std::unique_ptr<const Candidates> list) {
  std::lock_guard lock(gKeptListsMutex);
  if (gKeptLists == nullptr) gKeptLists = new std::vector<std::unique_ptr<const Candidates>>;
  gKeptLists->push_back(std::move(list));
  return gKeptLists->back().get();
}

void AddWithShorterForms(std::string tag, Candidates& candidates) {
  for (;;) {
    if (std::find(candidates.begin(), candidates.end(), tag) == candidates.end()) {
      candidates.push_back(tag);
    }
    size_t cut = tag.rfind('-');
    if (cut == std::string::npos || cut == 0) return;
    tag.resize(cut);
  }
}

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
    size_t end = separator == '\0' ? std::string_view::npos : list.find(separator);
    std::string tag = LanguageTagFromEntry(list.substr(0, end));
    if (!tag.empty()) AddWithShorterForms(std::move(tag), candidates);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return candidates;
}

const std::vector<std::string>& PreferredLanguageCandidates() {
  const Candidates* set = gSetCandidates.load(std::memory_order_acquire);
  return set != nullptr ? *set : EnvironmentCandidates();
}

}  // namespace qo::bundle

void QoSetupSetPreferredLanguages(const char* commaSeparated) {
  qo::bundle::GuardedVoid([&] {
    using qo::bundle::Candidates;
    const Candidates* list = nullptr;
    if (commaSeparated != nullptr) {
      list = qo::bundle::Keep(std::make_unique<const Candidates>(
          qo::bundle::CandidatesFromList(commaSeparated, ',')));
    }
    qo::bundle::gSetCandidates.store(list, std::memory_order_release);
  });
}
