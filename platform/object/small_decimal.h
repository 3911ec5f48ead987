// SPDX-License-Identifier: MIT
// Decimal texts of numbers below 1000 written without ICU's formatter, with the locale's own
// digits and decimal separator (asked of ICU once per locale and thread) and ICU's rounding:
// the shortest decimal form of the double that reads back as it, rounded half to even. Below
// 1000 no grouping separator can occur, so the text is exactly the one ICU writes.
#ifndef QO_OBJECT_SMALL_DECIMAL_H
#define QO_OBJECT_SMALL_DECIMAL_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qo::object {

// The text of `value` with `min_digits` to `max_digits` fraction digits in the locale; nullopt
// when the value (negative, not finite, or 1000 and above once rounded), the digit counts or
// the locale are outside what is written here, so the caller asks ICU.
std::optional<std::u16string> FormatSmallDecimal(const std::string& locale_id, double value,
                                                 int32_t min_digits, int32_t max_digits);

// Languages whose locales the tests check this writer against ICU, over a sweep of values: every
// language the bundle ships and some with digits of their own. A locale of another language (or
// one naming a numbering system of its own, "@numbers=...") is checked against ICU's formatter
// once, when its symbols are first loaded, and left to ICU where the two differ.
inline constexpr std::array<std::string_view, 43> kLanguagesCheckedAgainstICU = {
    "ar", "bg", "bn", "ca", "cs", "da", "de", "el", "en", "es", "et", "fa", "fi", "fr", "he",
    "hi", "hr", "hu", "id", "it", "ja", "ko", "lt", "lv", "mr", "my", "nb", "ne", "nl", "pl",
    "ps", "pt", "ro", "ru", "sk", "sl", "sr", "sv", "th", "tr", "uk", "vi", "zh"};

}  // namespace qo::object

#endif
