// SPDX-License-Identifier: MIT
#include "object/small_decimal.h"

#include <unicode/locid.h>
#include <unicode/resbund.h>
#include <unicode/ures.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "object/formatter_cache.h"
#include "qo/call_section.hpp"

namespace qo::object {
namespace {

// More fraction digits than the library ever asks for take ICU's path.
constexpr int32_t kMostFractionDigits = 6;
constexpr size_t kCachedLocales = 4;

struct LocaleSymbols {
  std::string locale_id;
  bool usable = false;  // false: this locale's texts are left to ICU
  std::array<std::u16string, 10> digits;
  std::u16string decimal_separator;
  // The digits as one unit each, where every one is (all but a few systems): set by Finish.
  bool one_unit_digits = false;
  std::array<char16_t, 10> digit_units{};
};

void Finish(LocaleSymbols& symbols) {
  symbols.one_unit_digits = true;
  for (size_t digit = 0; digit < 10; ++digit) {
    if (symbols.digits[digit].size() != 1) {
      symbols.one_unit_digits = false;
      return;
    }
    symbols.digit_units[digit] = symbols.digits[digit][0];
  }
}

// A small round-robin cache, one a thread, so lookups need no lock. An entry with an empty
// locale_id is unused.
struct ThreadSymbols {
  std::array<LocaleSymbols, kCachedLocales> entries;
  size_t next_victim = 0;
};

thread_local ThreadSymbols thread_symbols;

// The digits of `value` in plain decimal form, the shortest that reads back as the same double
// (what ICU rounds from): "2.66", "999", "0.0005"; trailing fraction zeros may follow
// ("2.660"), which the rounding below drops as it would anyway.
std::string_view ShortestDigits(double value, std::array<char, 400>& buffer) {
  // Fixed notation never switches to an exponent, so the later steps can rely on digits with at
  // most one point. 400 characters hold any finite double: the largest has 309 integer digits, the
  // smallest some 325 characters.
  auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (written.ec != std::errc()) return {};
  return std::string_view(buffer.data(), static_cast<size_t>(written.ptr - buffer.data()));
}

// A decimal below 1000 after rounding: its integer digits, then its fraction digits, as ASCII.
struct Rounded {
  std::array<char, 4 + kMostFractionDigits> digits;  // a carry may make a fourth integer digit
  size_t whole = 0;                                  // integer digits, at the front
  size_t fraction = 0;                               // fraction digits, after them
  std::string_view Whole() const { return std::string_view(digits.data(), whole); }
  std::string_view Fraction() const { return std::string_view(digits.data() + whole, fraction); }
};

// Rounds the decimal text to `max_digits` fraction digits, half to even, and trims trailing
// zeros down to `min_digits` (padding up to it); nullopt when the integer part reaches 1000.
// Written in place, in a buffer of the few digits a text below 1000 can keep.
std::optional<Rounded> RoundDecimal(std::string_view text, int32_t min_digits, int32_t max_digits) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 3) return std::nullopt;
  Rounded rounded;
  char* digits = rounded.digits.data() + 1;  // room in front for a carry
  const auto keep = static_cast<size_t>(max_digits);
  const size_t kept = std::min(fraction.size(), keep);
  whole.copy(digits, whole.size());
  fraction.copy(digits + whole.size(), kept);
  size_t length = whole.size() + kept;
  size_t whole_length = whole.size();
  if (fraction.size() > keep) {
    const char first_dropped = fraction[keep];
    const bool more_after = fraction.find_first_not_of('0', keep + 1) != std::string_view::npos;
    const char last_kept = digits[length - 1];
    const bool up = first_dropped > '5' || (first_dropped == '5' && more_after) ||
                    (first_dropped == '5' && (last_kept - '0') % 2 == 1);
    if (up) {
      size_t at = length;
      while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
      if (at == 0) {
        *--digits = '1';
        ++length;
        ++whole_length;
      } else {
        ++digits[at - 1];
      }
    }
  }
  size_t fraction_length = length - whole_length;
  while (fraction_length > static_cast<size_t>(min_digits) && digits[length - 1] == '0') {
    --length;
    --fraction_length;
  }
  while (fraction_length < static_cast<size_t>(min_digits)) {
    digits[length++] = '0';
    ++fraction_length;
  }
  if (whole_length > 3) return std::nullopt;
  std::copy(digits, digits + length, rounded.digits.begin());
  rounded.whole = whole_length;
  rounded.fraction = fraction_length;
  return rounded;
}

// A whole number of thousandths below 1000 (every clock and size text), as RoundDecimal rounds
// its three fraction digits, in integers: `units` is the value times 1000.
std::optional<Rounded> RoundThousandths(uint32_t units, int32_t min_digits, int32_t max_digits) {
  int32_t fraction_digits = 3;
  uint32_t scaled = units;
  if (max_digits < 3) {
    const uint32_t divisor = max_digits == 2 ? 10 : max_digits == 1 ? 100 : 1000;
    uint32_t kept = units / divisor;
    const uint32_t dropped = units % divisor;
    if (dropped > divisor / 2 || (dropped == divisor / 2 && kept % 2 == 1)) ++kept;
    scaled = kept;
    fraction_digits = max_digits;
  }
  while (fraction_digits > min_digits && scaled % 10 == 0) {
    scaled /= 10;
    --fraction_digits;
  }
  char reversed[12];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  while (count < static_cast<size_t>(fraction_digits) + 1) reversed[count++] = '0';
  const size_t whole = count - static_cast<size_t>(fraction_digits);
  if (whole > 3) return std::nullopt;
  Rounded rounded;
  std::reverse_copy(reversed, reversed + count, rounded.digits.begin());
  size_t fraction = static_cast<size_t>(fraction_digits);
  while (fraction < static_cast<size_t>(min_digits)) rounded.digits[whole + fraction++] = '0';
  rounded.whole = whole;
  rounded.fraction = fraction;
  return rounded;
}

// Whether `value` is a whole number of thousandths below 1000; its count of them in `units`.
// Those digits are its shortest decimal form, since another decimal of three places lies a
// thousandth away, far past the double's own spacing below 1000, and one of more places has
// more digits: they are rounded without the general shortest-form search.
bool Thousandths(double value, uint32_t* units) {
  const double thousandths = std::nearbyint(value * 1000);
  if (!(thousandths >= 0 && thousandths < 1e6 && thousandths / 1000 == value)) return false;
  *units = static_cast<uint32_t>(thousandths);
  return true;
}

// `value` rounded to its digits; nullopt when it reaches 1000 or cannot be written.
std::optional<Rounded> Round(double value, int32_t min_digits, int32_t max_digits) {
  uint32_t units = 0;
  if (Thousandths(value, &units)) return RoundThousandths(units, min_digits, max_digits);
  std::array<char, 400> buffer;
  const std::string_view digits = ShortestDigits(value, buffer);
  if (digits.empty()) return std::nullopt;
  return RoundDecimal(digits, min_digits, max_digits);
}

std::u16string Spell(const LocaleSymbols& symbols, const Rounded& rounded) {
  const std::string_view whole = rounded.Whole();
  const std::string_view fraction = rounded.Fraction();
  if (symbols.one_unit_digits && symbols.decimal_separator.size() == 1) {
    char16_t text[4 + 1 + kMostFractionDigits];
    size_t length = 0;
    for (char digit : whole) text[length++] = symbols.digit_units[static_cast<size_t>(digit - '0')];
    if (!fraction.empty()) {
      text[length++] = symbols.decimal_separator[0];
      for (char digit : fraction) {
        text[length++] = symbols.digit_units[static_cast<size_t>(digit - '0')];
      }
    }
    return std::u16string(text, length);
  }
  std::u16string text;
  text.reserve((whole.size() + fraction.size()) * symbols.digits[0].size() +
               symbols.decimal_separator.size());
  for (char digit : whole) text += symbols.digits[static_cast<size_t>(digit - '0')];
  if (!fraction.empty()) {
    text += symbols.decimal_separator;
    for (char digit : fraction) text += symbols.digits[static_cast<size_t>(digit - '0')];
  }
  return text;
}

std::u16string FromICU(const icu::UnicodeString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                        static_cast<size_t>(text.length()));
}

// Whether texts spelled from `symbols` are ICU's own for a few telling values: a locale whose
// numbers carry more than digits and a separator (a mark before them, say) stays with ICU.
bool AgreesWithICU(const LocaleSymbols& symbols) {
  struct Probe {
    double value;
    int32_t min_digits, max_digits;
  } probes[] = {{0, 0, 0}, {7.5, 1, 2}, {123.456, 0, 3}, {999, 0, 0}, {0.05, 1, 2}, {2.66, 1, 2}};
  for (const Probe& probe : probes) {
    const std::optional<std::u16string> expected =
        FormatDecimalWithICU(symbols.locale_id, probe.value, probe.min_digits, probe.max_digits);
    auto parts = Round(probe.value, probe.min_digits, probe.max_digits);
    if (!expected || !parts || Spell(symbols, *parts) != *expected) {
      return false;
    }
  }
  return true;
}

// Whether the tests vouch for the locale's language (see kLanguagesCheckedAgainstICU).
bool CheckedByTheTests(std::string_view locale_id) {
  // A keyword after '@' can change the digits even of a listed language, so such an id goes
  // through the comparison with ICU instead.
  if (locale_id.find('@') != std::string_view::npos) return false;
  // The language is what stands before the first separator: "pt_BR" and "pt-BR" both give "pt",
  // and a bare "pt" is taken whole.
  const std::string_view language = locale_id.substr(0, locale_id.find_first_of("_-."));
  for (std::string_view checked : kLanguagesCheckedAgainstICU) {
    if (checked == language) return true;
  }
  return false;
}

// ICU's own data, read the way its decimal-format symbols read it, with the resource bundle of
// ICU's common library: the formatting library is not needed for them (formatter_cache.h).

// A string resource under `keys` in the locale's bundle, each step falling back through the
// parent locales as ICU's resources do; nullopt when there is none.
std::optional<std::u16string> LocaleText(const icu::ResourceBundle& bundle,
                                         std::initializer_list<const char*> keys) {
  UErrorCode status = U_ZERO_ERROR;
  icu::ResourceBundle current = bundle;
  for (const char* key : keys) {
    current = current.getWithFallback(key, status);
    if (U_FAILURE(status)) return std::nullopt;
  }
  icu::UnicodeString text = current.getString(status);
  if (U_FAILURE(status)) return std::nullopt;
  return FromICU(text);
}

// The numbering system the locale uses by default ("latn", "arab", "deva"); "latn" where the
// locale names none.
std::string DefaultNumberingSystem(const icu::ResourceBundle& bundle) {
  std::optional<std::u16string> name = LocaleText(bundle, {"NumberElements", "default"});
  if (!name || name->empty() || name->size() >= ULOC_KEYWORDS_CAPACITY) return "latn";
  std::string ascii;
  for (char16_t unit : *name) {
    if (unit >= 0x80) return std::string();
    ascii += static_cast<char>(unit);
  }
  return ascii;
}

// The ten digits of a numbering system of decimal digits; nullopt for one that is not (an
// algorithmic system, another radix) or that ICU does not know.
std::optional<std::array<std::u16string, 10>> DigitsOf(const std::string& system) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* all = ures_openDirect(nullptr, "numberingSystems", &status);
  UResourceBundle* systems = ures_getByKey(all, "numberingSystems", nullptr, &status);
  UResourceBundle* entry = ures_getByKey(systems, system.c_str(), nullptr, &status);
  int32_t length = 0;
  const UChar* description = ures_getStringByKey(entry, "desc", &length, &status);
  UResourceBundle* radix = ures_getByKey(entry, "radix", nullptr, &status);
  const int32_t base = ures_getInt(radix, &status);
  UResourceBundle* algorithmic = ures_getByKey(entry, "algorithmic", nullptr, &status);
  const int32_t by_rule = ures_getInt(algorithmic, &status);
  std::optional<std::array<std::u16string, 10>> digits;
  if (U_SUCCESS(status) && base == 10 && by_rule != 1) {
    digits.emplace();
    int32_t at = 0;
    for (std::u16string& digit : *digits) {
      if (at >= length) {
        digits.reset();
        break;
      }
      const int32_t start = at;
      UChar32 code_point;
      U16_NEXT(description, at, length, code_point);
      digit.assign(reinterpret_cast<const char16_t*>(description) + start,
                   static_cast<size_t>(at - start));
    }
  }
  ures_close(algorithmic);
  ures_close(radix);
  ures_close(entry);
  ures_close(systems);
  ures_close(all);
  return digits;
}

LocaleSymbols LoadSymbols(const std::string& locale_id) {
  ForeignLockSection icu;  // ICU's locale data and formatters take ICU's locks
  LocaleSymbols symbols;
  symbols.locale_id = locale_id;
  // A locale naming a numbering system of its own ("@numbers=...") is left to ICU.
  if (locale_id.find('@') != std::string::npos) return symbols;
  icu::Locale locale(locale_id.c_str());
  if (locale.isBogus()) return symbols;
  UErrorCode status = U_ZERO_ERROR;
  const icu::ResourceBundle bundle(nullptr, locale, status);
  if (U_FAILURE(status)) return symbols;
  const std::string system = DefaultNumberingSystem(bundle);
  if (system.empty()) return symbols;  // a name ICU could not have: left to ICU
  // A system of decimal digits gives its own digits and separator; any other (one written by
  // rules) writes Latin digits, as ICU's symbols do.
  std::optional<std::array<std::u16string, 10>> digits =
      system == "latn" ? std::nullopt : DigitsOf(system);
  std::optional<std::u16string> separator;
  if (digits) {
    symbols.digits = *digits;
    separator = LocaleText(bundle, {"NumberElements", system.c_str(), "symbols", "decimal"});
  } else {
    for (size_t digit = 0; digit < 10; ++digit) {
      symbols.digits[digit] = std::u16string(1, static_cast<char16_t>(u'0' + digit));
    }
  }
  // The separator of the locale's own system, else of the Latin digits, else ".".
  if (!separator) separator = LocaleText(bundle, {"NumberElements", "latn", "symbols", "decimal"});
  symbols.decimal_separator = separator.value_or(u".");
  Finish(symbols);
  symbols.usable = CheckedByTheTests(locale_id) || AgreesWithICU(symbols);
  return symbols;
}

// The reference points into this thread's cache and holds until a later miss reuses the slot.
// Slots are refilled in turn, so a fifth locale replaces the first one loaded, however recently
// that was used.
const LocaleSymbols& SymbolsFor(const std::string& locale_id) {
  ThreadSymbols& cache = thread_symbols;
  for (const LocaleSymbols& entry : cache.entries) {
    if (!entry.locale_id.empty() && entry.locale_id == locale_id) return entry;
  }
  LocaleSymbols& slot = cache.entries[cache.next_victim];
  cache.next_victim = (cache.next_victim + 1) % kCachedLocales;
  slot = LoadSymbols(locale_id);
  return slot;
}

}  // namespace

std::optional<std::u16string> FormatSmallDecimal(const std::string& locale_id, double value,
                                                 int32_t min_digits, int32_t max_digits) {
  if (!(value >= 0 && value < 1000) || std::signbit(value) || min_digits < 0 ||
      max_digits < min_digits || max_digits > kMostFractionDigits || locale_id.empty()) {
    return std::nullopt;
  }
  const LocaleSymbols& symbols = SymbolsFor(locale_id);
  if (!symbols.usable) return std::nullopt;
  auto parts = Round(value, min_digits, max_digits);
  if (!parts) return std::nullopt;
  return Spell(symbols, *parts);
}

}  // namespace qo::object
