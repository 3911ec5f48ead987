// SPDX-License-Identifier: MIT
#include "language_check.h"

#include <cstdio>
#include <string_view>

#include "options.h"
#include "qo/qo.h"
#include "qo_text.h"

namespace qvn_tool {

namespace {

// Whether `chosen` is `requested` or what is left of it without its region or script
// ("fr" for "fr-CA", "zh-Hans" for "zh-Hans-CN"), the way the bundle tries a language.
bool ChosenFor(std::string_view chosen, std::string_view requested) {
  if (requested.size() < chosen.size() || requested.substr(0, chosen.size()) != chosen)
    return false;
  return requested.size() == chosen.size() || requested[chosen.size()] == '-' ||
         requested[chosen.size()] == '_';
}

}  // namespace

std::string LanguageWarning(const std::string& requested, const std::string& chosen) {
  std::string_view rest = requested;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    if (ChosenFor(chosen, rest.substr(0, comma))) return "";
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return "qvn: language " + requested + " is not shipped; using " + chosen + " instead";
}

void WarnIfLanguageNotShipped(const std::string& requested) {
  QoBundleRef bundle = QoBundleGetWithIdentifier(QoStringMakeConstant(kBundleIdentifier));
  const std::optional<std::string> chosen =
      TakeText(bundle != nullptr ? QoBundleCopyChosenLanguage(bundle) : nullptr);
  if (!chosen) return;  // no bundle: every text is English, nothing was chosen
  const std::string warning = LanguageWarning(requested, *chosen);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

}  // namespace qvn_tool
