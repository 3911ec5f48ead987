// SPDX-License-Identifier: MIT
// Numbers below 1000 written from the locale's symbols must be exactly ICU's texts: every
// language the bundle ships (as a locale) and locales with digits of their own, over a sweep
// of values, exact halves (where half-to-even rounding shows) and single-precision inputs.
#include <gtest/gtest.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "object/formatter_cache.h"
#include "object/locale.h"
#include "object/small_decimal.h"

namespace {

// Checks FormatSmallDecimal against ICU, text for text, over every combination of locale, value
// and digit setting listed here. LocalesToCheck and ValuesToCheck supply the inputs, and ICUText
// gives the expected text. The fast writer may decline by returning an empty optional; such a
// value is skipped, but each locale must have some value written. A separate test ties the
// writer's list of trusted languages to the locales used here, so extending one without the other
// fails.
std::vector<std::string> LocalesToCheck() {
  std::vector<std::string> locales = {"de_DE", "fr_FR", "ja_JP", "en_US_POSIX", "en_US", "hi_IN",
                                      "th_TH", "fa",    "fa_IR", "bn",          "bn_BD", "ar_EG",
                                      "mr",    "ne",    "my",    "ar_MA",       "de_CH", "ps"};
  // Reading the folder brings a newly added language into the comparison without an edit here. A
  // missing folder throws and fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(QVN_TEST_SOURCE_DIR) / "resources" / "strings")) {
    std::string tag = entry.path().filename().string();
    // A folder name such as "pt-BR" becomes "pt_BR" before it is normalized.
    for (char& c : tag) c = c == '-' ? '_' : c;
    locales.push_back(qo::object::NormalizeLocaleId(tag));
  }
  return locales;
}

// ICU's own text, from its C++ number formatter: the yardstick for both of the library's ways of
// writing a decimal.
// Formatters are made once per locale and digits: making one costs far more than using it. The
// sweep asks for one locale and digits many times over, so the last one is kept at hand.
std::u16string ICUText(const std::string& locale, double value, int32_t min, int32_t max) {
  using Key = std::tuple<std::string, int32_t, int32_t>;
  static std::map<Key, icu::number::LocalizedNumberFormatter> formatters;
  static std::map<Key, icu::number::LocalizedNumberFormatter>::iterator last = formatters.end();
  if (last == formatters.end() || std::get<1>(last->first) != min ||
      std::get<2>(last->first) != max || std::get<0>(last->first) != locale) {
    Key key{locale, min, max};
    last = formatters.find(key);
    if (last == formatters.end()) {
      last = formatters
                 .emplace(std::move(key),
                          icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                              .precision(icu::number::Precision::minMaxFraction(min, max)))
                 .first;
    }
  }
  const auto entry = last;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text = entry->second.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return u"(failed)";
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                        static_cast<size_t>(text.length()));
}

// Eighths are exact in binary, so values such as 0.125 and 0.375 are true ties at two digits. The
// strides of 3, 89 and 7 keep the sweeps short while still varying the last digits.
std::vector<double> ValuesToCheck() {
  std::vector<double> values;
  for (int eighths = 0; eighths < 8000; eighths += 3) values.push_back(eighths / 8.0);
  for (int thousandths = 0; thousandths < 1000000; thousandths += 89) {
    values.push_back(thousandths / 1000.0);
  }
  for (int step = 0; step < 20000; step += 7) {
    // Widening keeps the single-precision error: step 7 gives a double slightly below 0.35, which
    // must round to 0.3 at one digit, where 0.35 itself would give 0.4.
    values.push_back(static_cast<double>(static_cast<float>(step / 20.0f)));  // float inputs
  }
  // The values near 1000 straddle the writer's upper bound: at three digits 999.99949 stays
  // 999.999, while 999.9995 rounds up to 1000.
  for (double edge : {0.0005, 0.0015, 0.0025, 2.675, 1.005, 999.4999, 999.5, 999.9995, 999.99949,
                      1e-300, 0.125, 0.375, 4.5, 5.5, 2.5e-7, 0.1 + 0.2}) {
    values.push_back(edge);
  }
  return values;
}

// The languages the writer trusts without asking ICU at run time are exactly those checked here.
TEST(SmallDecimal, TrustedLanguagesAreTheCheckedOnes) {
  std::vector<std::string> languages;
  for (const std::string& locale : LocalesToCheck()) {
    // An id without an underscore, such as "fa", is kept whole, because substr accepts npos as the
    // length.
    languages.push_back(locale.substr(0, locale.find('_')));
  }
  for (std::string_view trusted : qo::object::kLanguagesCheckedAgainstICU) {
    EXPECT_NE(std::find(languages.begin(), languages.end(), trusted), languages.end()) << trusted;
  }
  for (const std::string& language : languages) {
    EXPECT_NE(std::find(qo::object::kLanguagesCheckedAgainstICU.begin(),
                        qo::object::kLanguagesCheckedAgainstICU.end(), language),
              qo::object::kLanguagesCheckedAgainstICU.end())
        << language << " is checked but not trusted";
  }
}

TEST(SmallDecimal, WritesWhatICUWritesInEveryLocale) {
  const std::vector<double> values = ValuesToCheck();
  // Each pair is the minimum and maximum number of fraction digits.
  const std::pair<int32_t, int32_t> digit_settings[] = {{0, 0}, {1, 2}, {0, 1}, {0, 3}, {2, 2}};
  for (const std::string& locale : LocalesToCheck()) {
    SCOPED_TRACE(locale);
    int mismatches = 0;
    int written_here = 0;
    for (auto [min, max] : digit_settings) {
      for (double value : values) {
        auto text = qo::object::FormatSmallDecimal(locale, value, min, max);
        if (!text) continue;  // left to ICU
        ++written_here;
        // The count rises only when the texts differ, and only the first five differences per
        // locale are reported, which keeps a broken locale from flooding the log.
        if (*text != ICUText(locale, value, min, max) && ++mismatches <= 5) {
          ADD_FAILURE() << value << " with " << min << ".." << max << " digits";
        }
      }
    }
    // Without this, a writer that declined every value would pass with nothing compared.
    EXPECT_GT(written_here, 0) << "every one of these locales is written here";
  }
}

// Digit counts past the three places of a clock or size text, which the sweep does not ask for:
// padded with zeros, and rounded from the shortest form, as ICU does.
TEST(SmallDecimal, WritesWhatICUWritesWithMoreDigitsThanThousandths) {
  const std::pair<int32_t, int32_t> digit_settings[] = {{0, 4}, {4, 6}, {3, 5}, {6, 6}, {1, 3}};
  for (const char* locale : {"en_US", "de_DE", "ar_EG", "hi_IN"}) {
    SCOPED_TRACE(locale);
    for (auto [min, max] : digit_settings) {
      for (double value : {0.0, 2.66, 3.7, 999.999, 0.001, 12.5, 0.0005, 1.23456, 7.0000001}) {
        auto text = qo::object::FormatSmallDecimal(locale, value, min, max);
        ASSERT_TRUE(text) << value;
        EXPECT_EQ(*text, ICUText(locale, value, min, max)) << value << " " << min << ".." << max;
      }
    }
  }
}

// ICU's formatter, reached through its C interface in the library loaded on first use, writes
// what its C++ formatter writes: large values with grouping, many digits, locales of every kind.
TEST(SmallDecimal, TheICUFormatterWritesICUsText) {
  const struct {
    double value;
    int32_t min, max;
  } cases[] = {{0, 0, 0},     {2.66, 1, 2},       {1234.5, 3, 3}, {1e15, 0, 0},
               {-7.25, 0, 1}, {0.1 + 0.2, 0, 20}, {999.96, 0, 1}, {123456.789, 2, 2}};
  for (const char* locale : {"en_US", "de_DE", "ar_EG", "hi_IN", "fr_CH", "th_TH@numbers=thai"}) {
    for (const auto& c : cases) {
      EXPECT_EQ(qo::object::FormatDecimalWithICU(locale, c.value, c.min, c.max).value_or(u"-"),
                ICUText(locale, c.value, c.min, c.max))
          << locale << ' ' << c.value << ' ' << c.min << ".." << c.max;
    }
  }
}

// The values the fast path must leave to ICU, and the locales with their own digits it serves.
TEST(SmallDecimal, LeavesToICUWhatItCannotWrite) {
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", 1000, 0, 0));
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", 999.96, 0, 1));  // rounds to 1,000
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", -1, 0, 0));
  // Negative zero compares equal to zero, so only its sign bit tells it apart.
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", -0.0, 0, 0));
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", std::nan(""), 0, 0));
  EXPECT_FALSE(qo::object::FormatSmallDecimal("en_US", 1.5, 0, 40));
  // The "-" fallback turns an unexpected refusal into a readable mismatch.
  EXPECT_EQ(qo::object::FormatSmallDecimal("ar_EG", 2.66, 1, 2).value_or(u"-"), u"٢٫٦٦");
  EXPECT_EQ(qo::object::FormatSmallDecimal("de_DE", 2.5, 1, 2).value_or(u"-"), u"2,5");
  // An exact tie: half-to-even keeps the 2, so the result is 0.12 and not 0.13.
  EXPECT_EQ(qo::object::FormatSmallDecimal("en_US", 0.125, 0, 2).value_or(u"-"), u"0.12");
}

}  // namespace
