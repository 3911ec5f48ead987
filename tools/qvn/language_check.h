// SPDX-License-Identifier: MIT
// The warning when --language asks for languages the bundle does not ship.
#ifndef QVN_TOOL_LANGUAGE_CHECK_H
#define QVN_TOOL_LANGUAGE_CHECK_H

#include <string>

namespace qvn_tool {

// The warning line for the comma-separated `requested` languages when the bundle chose
// `chosen` for none of them (its development language instead); empty when one was shipped.
std::string LanguageWarning(const std::string& requested, const std::string& chosen);

// Writes that warning to standard error, once, after the languages are set.
void WarnIfLanguageNotShipped(const std::string& requested);

}  // namespace qvn_tool

#endif
