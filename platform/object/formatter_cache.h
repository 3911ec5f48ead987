// SPDX-License-Identifier: MIT
// ICU number formatters kept per thread, keyed by (locale id, fraction digits): making one
// costs far more than using it, and a thread's own cache needs no lock.
#ifndef QO_OBJECT_FORMATTER_CACHE_H
#define QO_OBJECT_FORMATTER_CACHE_H

#include <unicode/numberformatter.h>

#include <string>

namespace qo::object {

// The calling thread's decimal formatter for the locale and digits; valid until the thread's
// next call here. nullptr when ICU cannot make one.
const icu::number::LocalizedNumberFormatter* ThreadDecimalFormatter(const std::string& locale_id,
                                                                    int32_t min_fraction_digits,
                                                                    int32_t max_fraction_digits);

}  // namespace qo::object

#endif
