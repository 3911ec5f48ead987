// SPDX-License-Identifier: MIT
#include "bundle/language_candidates.h"

#include <strings.h>
#include <unicode/localebuilder.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>

#include "bundle/preferred_languages.h"
#include "qo/call_section.hpp"

namespace qo::bundle {
namespace {

using Candidates = std::vector<std::string>;

// Languages whose readers, where the bundle lacks their own, read another one: Norwegian
// ("no", the macrolanguage) and Nynorsk readers read Bokmål.
struct AlsoRead {
  const char* language;
  const char* also;
};
constexpr AlsoRead kAlsoRead[] = {{"no", "nb"}, {"nn", "nb"}};

void Add(std::string tag, Candidates& candidates) {
  if (tag.empty()) return;
  auto same = [&tag](const std::string& held) {
    return strcasecmp(held.c_str(), tag.c_str()) == 0;
  };
  if (std::none_of(candidates.begin(), candidates.end(), same)) {
    candidates.push_back(std::move(tag));
  }
}

// `tag`, then its shorter forms down to but not including the bare language.
void AddWithLongerForms(std::string tag, Candidates& candidates) {
  Add(tag, candidates);
  for (;;) {
    size_t cut = tag.rfind('-');
    if (cut == std::string::npos || cut == 0) return;
    tag.resize(cut);
    if (tag.find('-') == std::string::npos) return;
    Add(tag, candidates);
  }
}

std::string BareLanguage(const std::string& tag) { return tag.substr(0, tag.find('-')); }

// The script a POSIX modifier names, as its four-letter code ("latin": "Latn"); empty for a
// modifier that names none ("euro") and for no modifier.
std::string ScriptOfModifier(std::string_view entry) {
  size_t at = entry.find('@');
  if (at == std::string_view::npos) return {};
  std::string modifier(entry.substr(at + 1));
  modifier.resize(std::min(modifier.size(), modifier.find_first_of(". \t\r\n")));
  if (modifier.empty()) return {};
  int32_t script = u_getPropertyValueEnum(UCHAR_SCRIPT, modifier.c_str());
  if (script == UCHAR_INVALID_CODE) return {};
  const char* code = uscript_getShortName(static_cast<UScriptCode>(script));
  return code != nullptr ? code : "";
}

// The locale `tag` names, with `script` set when not empty and retired codes and aliases
// replaced (iw: he, sh: sr-Latn); nullopt when ICU cannot read the tag or it names no language.
std::optional<icu::Locale> CanonicalLocale(const std::string& tag, const std::string& script) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (!script.empty() && U_SUCCESS(status)) {
    locale = icu::LocaleBuilder().setLocale(locale).setScript(script).build(status);
  }
  if (U_SUCCESS(status)) locale.canonicalize(status);
  if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
  return locale;
}

// language[-Script][-REGION]; variants and extensions are left out.
std::string TagOf(const icu::Locale& locale) {
  std::string tag = locale.getLanguage();
  for (const char* subtag : {locale.getScript(), locale.getCountry()}) {
    if (*subtag != '\0') tag.append("-").append(subtag);
  }
  return tag;
}

// The script the locale's language is most likely written in where it is, empty when ICU
// does not know.
std::string LikelyScript(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale likely(locale);
  likely.addLikelySubtags(status);
  if (U_FAILURE(status) || likely.isBogus()) return {};
  return likely.getScript();
}

}  // namespace

void AddLanguageCandidates(std::string_view entry, Candidates& candidates) {
  ForeignLockSection icu;  // ICU's locale data takes ICU's locks
  std::string given = LanguageTagFromEntry(entry);
  if (given.empty()) return;
  const std::string script = ScriptOfModifier(entry);
  const std::optional<icu::Locale> locale = CanonicalLocale(given, script);
  if (script.empty()) AddWithLongerForms(given, candidates);
  std::string language;
  if (locale) {
    language = locale->getLanguage();
    AddWithLongerForms(TagOf(*locale), candidates);
    std::string likely_script = LikelyScript(*locale);
    if (!likely_script.empty()) Add(language + "-" + likely_script, candidates);
  }
  Add(BareLanguage(given), candidates);
  Add(language, candidates);
  for (const AlsoRead& pair : kAlsoRead) {
    if (language == pair.language) Add(pair.also, candidates);
  }
}

}  // namespace qo::bundle
