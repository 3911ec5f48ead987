// SPDX-License-Identifier: MIT
// A small per-thread cache of ICU decimal formatters, replaced round-robin when full.
#include "object/formatter_cache.h"
#include "qo/call_section.hpp"

#include <unicode/locid.h>

#include <array>
#include <optional>

namespace qo::object {

namespace {

constexpr size_t kCachedFormatters = 8;

struct CachedFormatter {
  std::string locale_id;
  int32_t min_digits = 0;
  int32_t max_digits = 0;
  std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

struct ThreadFormatters {
  std::array<CachedFormatter, kCachedFormatters> entries;
  size_t next_victim = 0;
};

thread_local ThreadFormatters thread_formatters;

std::optional<icu::number::LocalizedNumberFormatter> MakeFormatter(const std::string& locale_id,
                                                                   int32_t min_digits,
                                                                   int32_t max_digits) {
  ForeignLockSection icu;  // ICU's locale data takes ICU's locks
  icu::Locale locale(locale_id.c_str());
  if (locale.isBogus()) return std::nullopt;
  auto formatter = icu::number::NumberFormatter::withLocale(locale).precision(
      icu::number::Precision::minMaxFraction(min_digits, max_digits));
  UErrorCode status = U_ZERO_ERROR;
  if (formatter.copyErrorTo(status) && U_FAILURE(status)) return std::nullopt;
  return formatter;
}

}  // namespace

const icu::number::LocalizedNumberFormatter* ThreadDecimalFormatter(const std::string& locale_id,
                                                                    int32_t min_fraction_digits,
                                                                    int32_t max_fraction_digits) {
  ThreadFormatters& cache = thread_formatters;
  for (CachedFormatter& entry : cache.entries) {
    if (entry.formatter && entry.min_digits == min_fraction_digits &&
        entry.max_digits == max_fraction_digits && entry.locale_id == locale_id) {
      return &*entry.formatter;
    }
  }
  auto formatter = MakeFormatter(locale_id, min_fraction_digits, max_fraction_digits);
  if (!formatter) return nullptr;
  CachedFormatter& slot = cache.entries[cache.next_victim];
  cache.next_victim = (cache.next_victim + 1) % kCachedFormatters;
  slot.locale_id = locale_id;
  slot.min_digits = min_fraction_digits;
  slot.max_digits = max_fraction_digits;
  slot.formatter = std::move(formatter);
  return &*slot.formatter;
}

}  // namespace qo::object
