// SPDX-License-Identifier: MIT
// Texts of ICU's number formatter, with the formatters kept per thread, keyed by (locale id,
// fraction digits): making one costs far more than using it, and a thread's own cache needs no
// lock. ICU's formatting library is loaded on first use, not when the library is: most texts
// never need it (object/small_decimal.h writes them), and loading it costs every process that
// links the library a good part of its start.
#ifndef QO_OBJECT_FORMATTER_CACHE_H
#define QO_OBJECT_FORMATTER_CACHE_H

#include <cstdint>
#include <optional>
#include <string>

namespace qo::object {

// What ICU writes for `value` in the decimal style of the locale, with `min_fraction_digits`
// to `max_fraction_digits` fraction digits (0 <= min <= max); nullopt when ICU cannot make the
// formatter or the text, or its formatting library cannot be loaded.
std::optional<std::u16string> FormatDecimalWithICU(const std::string& locale_id, double value,
                                                   int32_t min_fraction_digits,
                                                   int32_t max_fraction_digits);

}  // namespace qo::object

#endif
