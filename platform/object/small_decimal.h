// SPDX-License-Identifier: MIT
// Decimal texts of numbers below 1000 written without ICU's formatter, with the locale's own
// digits and decimal separator (asked of ICU once per locale and thread) and ICU's rounding:
// the shortest decimal form of the double that reads back as it, rounded half to even. Below
// 1000 no grouping separator can occur, so the text is exactly the one ICU writes.
#ifndef QO_OBJECT_SMALL_DECIMAL_H
#define QO_OBJECT_SMALL_DECIMAL_H

#include <cstdint>
#include <optional>
#include <string>

namespace qo::object {

// The text of `value` with `min_digits` to `max_digits` fraction digits in the locale; nullopt
// when the value (negative, not finite, or 1000 and above once rounded), the digit counts or
// the locale are outside what is written here, so the caller asks ICU.
std::optional<std::u16string> FormatSmallDecimal(const std::string& locale_id, double value,
                                                 int32_t min_digits, int32_t max_digits);

}  // namespace qo::object

#endif
