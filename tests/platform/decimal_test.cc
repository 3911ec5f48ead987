// SPDX-License-Identifier: MIT
// Locale-aware decimal numbers and the current locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "object_test_util.h"
#include "support/fresh_process.h"

using qotest::Owned;
using qotest::Text;

namespace {

// Checks how numbers become decimal text under a locale, and how the current locale itself is
// picked from a set-up name or the environment. The locale and the step told to fail are settings
// that outlast a single call, so a test sets them before it formats and puts them back with
// nullptr or kQoDecimalStepNone. Expected texts are written out in tables where they are known;
// elsewhere they are built from the separate locale, formatter and format calls and compared with
// the one-call functions. The tests that change environment variables do so in a process of their
// own.
struct DecimalCase {
  const char* locale;
  double value;
  int32_t min_digits;
  int32_t max_digits;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecimalCase. It names a case in failure output, and in the traces of the reuse test below, as
// for example "en_US 2.66 1..2".
void PrintTo(const DecimalCase& c, std::ostream* os) {
  *os << c.locale << ' ' << c.value << ' ' << c.min_digits << ".." << c.max_digits;
}

class LocalizedDecimal : public ::testing::TestWithParam<DecimalCase> {
 protected:
  // Runs after each parameter, also when an expectation failed, so no locale leaks into the next
  // test. The plain TESTs that share this suite name do not derive from this class and have to
  // reset the locale themselves.
  void TearDown() override { QoSetupSetCurrentLocale(nullptr); }
};

TEST_P(LocalizedDecimal, UsesTheLocalesSeparatorsAndDigits) {
  const DecimalCase& c = GetParam();
  QoSetupSetCurrentLocale(c.locale);
  // Starts as a failure value, so the check for kQoDecimalStepNone holds only if a successful call
  // writes the step.
  QoDecimalStep failed = kQoDecimalStepText;
  Owned text(QoFormatLocalizedDecimal(c.value, c.min_digits, c.max_digits, &failed));
  EXPECT_EQ(failed, kQoDecimalStepNone);
  EXPECT_EQ(Text(text), c.expected);
}

// The minimum pads and the maximum rounds: 1.5 with 2..2 gives "1,50" in fr_FR, and 2.666 with
// 1..2 gives "2.67". The same 1000.0 is "1,000" in en_US and "1.000" in de_DE, so a swapped group
// and decimal separator would show.
INSTANTIATE_TEST_SUITE_P(Locales, LocalizedDecimal,
                         ::testing::Values(DecimalCase{"en_US", 2.66, 1, 2, "2.66"},
                                           DecimalCase{"de_DE", 2.66, 1, 2, "2,66"},
                                           DecimalCase{"de_DE.UTF-8", 2.66, 1, 2, "2,66"},
                                           DecimalCase{"POSIX", 2.66, 1, 2, "2.66"},
                                           DecimalCase{"C.UTF-8", 2.5, 1, 2, "2.5"},
                                           DecimalCase{"en_US", 1000.0, 0, 0, "1,000"},
                                           DecimalCase{"de_DE", 1000.0, 0, 0, "1.000"},
                                           DecimalCase{"en_US", 2.0, 1, 2, "2.0"},
                                           DecimalCase{"en_US", 2.666, 1, 2, "2.67"},
                                           DecimalCase{"en_US", 3.2, 0, 0, "3"},
                                           DecimalCase{"fr_FR", 1.5, 2, 2, "1,50"}));

TEST(LocalizedDecimalFloat, FormatsTheSinglePrecisionValue) {
  QoSetupSetCurrentLocale("en_US");
  QoDecimalStep failed = kQoDecimalStepText;
  // As a float, 2.66 is about 2.660000086; two digits round that excess away.
  Owned text(QoFormatLocalizedDecimalFloat(2.66f, 2, 2, &failed));
  EXPECT_EQ(failed, kQoDecimalStepNone);
  EXPECT_EQ(Text(text), "2.66");
  // 0.1f is 0.100000001490116...; with nine digits its own value shows.
  Owned exact(QoFormatLocalizedDecimalFloat(0.1f, 9, 9, nullptr));
  // Formatting the double 0.1 with nine digits would end in 000 instead, so this text proves that
  // the float's own value was used.
  EXPECT_EQ(Text(exact), "0.100000001");
}

TEST(LocalizedDecimal, LocaleChangeShowsAtTheNextCall) {
  QoSetupSetCurrentLocale("en_US");
  Owned first(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
  QoSetupSetCurrentLocale("de_DE");
  Owned second(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
  // Read only after the switch to de_DE: a text already made keeps the separators of the locale it
  // was made under.
  EXPECT_EQ(Text(first), "2.66");
  EXPECT_EQ(Text(second), "2,66");
  QoSetupSetCurrentLocale(nullptr);
}

// Formatters are reused per thread: a text must depend on the locale and both digit counts of
// its own call, also after more combinations than the cache keeps have pushed earlier ones out.
TEST(LocalizedDecimal, ReusedFormattersKeepTheirOwnLocaleAndDigits) {
  // Nearly all rows share the value 2.5, so a formatter taken from the wrong row shows up as a
  // wrong separator or digit count. With no fraction digits 2.5 becomes "2", a tie going to the
  // even digit. The last row returns to the en_US 1..1 pair of the second row with a value that
  // needs grouping, while POSIX writes 1000.0 without any.
  const DecimalCase cases[] = {
      {"en_US", 2.5, 0, 0, "2"},          {"en_US", 2.5, 1, 1, "2.5"},
      {"en_US", 2.5, 2, 2, "2.50"},       {"en_US", 2.5, 0, 2, "2.5"},
      {"en_US", 2.5, 3, 3, "2.500"},      {"de_DE", 2.5, 0, 0, "2"},
      {"de_DE", 2.5, 1, 1, "2,5"},        {"de_DE", 2.5, 2, 2, "2,50"},
      {"fr_FR", 2.5, 2, 2, "2,50"},       {"POSIX", 1000.0, 1, 1, "1000.0"},
      {"en_US", 1000.0, 1, 1, "1,000.0"},
  };
  // Later rounds ask again for combinations that the rows in between may have displaced.
  for (int round = 0; round < 3; ++round) {
    for (const DecimalCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " round " + std::to_string(round));
      QoSetupSetCurrentLocale(c.locale);
      Owned text(QoFormatLocalizedDecimal(c.value, c.min_digits, c.max_digits, nullptr));
      EXPECT_EQ(Text(text), c.expected);
    }
  }
  QoSetupSetCurrentLocale(nullptr);
}

TEST(LocalizedDecimal, EachFailedStepIsReportedAndNothingLeaks) {
  QoSetupSetCurrentLocale("en_US");
  const QoDecimalStep steps[] = {kQoDecimalStepLocale, kQoDecimalStepFormatter,
                                 kQoDecimalStepMaxDigits, kQoDecimalStepMinDigits,
                                 kQoDecimalStepText};
  for (QoDecimalStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    // Taken before the step is set to fail. Whatever a call had created before the failing step
    // must be released again for the count to match at the end of the round.
    int64_t live = QoLiveObjectCount();
    // The failure stays in force until it is replaced, so all three calls below meet it.
    QoSetupFailDecimalStep(step);
    QoDecimalStep failed = kQoDecimalStepNone;
    EXPECT_EQ(QoFormatLocalizedDecimal(2.66, 1, 2, &failed), nullptr);
    EXPECT_EQ(failed, step);
    // Cleared so that the float call has to report the step itself and cannot pass on the value
    // left by the call before.
    failed = kQoDecimalStepNone;
    EXPECT_EQ(QoFormatLocalizedDecimalFloat(2.66f, 1, 2, &failed), nullptr);
    EXPECT_EQ(failed, step);
    EXPECT_EQ(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr), nullptr);  // no step pointer
    EXPECT_EQ(QoLiveObjectCount(), live);
  }
  // Without this, later formatting would go on failing; the call after it shows that formatting
  // works again.
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  Owned text(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
  EXPECT_EQ(Text(text), "2.66");
}

TEST(LocalizedDecimal, PiecesWorkOnTheirOwn) {
  QoSetupSetCurrentLocale("de_DE");
  Owned locale(QoLocaleCopyCurrent());
  EXPECT_STREQ(QoLocaleGetIdentifier(locale.get()), "de_DE");
  Owned formatter(QoNumberFormatterCreate(locale.get(), kQoNumberFormatterDecimalStyle));
  ASSERT_TRUE(formatter);
  Owned three(QoNumberCreateInt32(3));
  // Only the minimum is set here. It pads 1234.5 to three fraction digits, which with the German
  // separators gives "1.234,500".
  QoNumberFormatterSetProperty(formatter.get(), kQoNumberFormatterMinFractionDigits, three.get());
  Owned text(QoNumberFormatterCreateStringWithDouble(formatter.get(), 1234.5));
  EXPECT_EQ(Text(text), "1.234,500");
  // A style of 0 and a null locale are both refused with nullptr, so there is nothing to release.
  EXPECT_EQ(QoNumberFormatterCreate(locale.get(), static_cast<QoNumberFormatterStyle>(0)), nullptr);
  EXPECT_EQ(QoNumberFormatterCreate(nullptr, kQoNumberFormatterDecimalStyle), nullptr);
  QoSetupSetCurrentLocale(nullptr);
}

// The decimal text is the one a formatter made from the same pieces writes, whatever the digit
// counts: negative counts, a minimum above the maximum, more digits than a quick writer takes.
TEST(LocalizedDecimal, WritesWhatTheFormatterOfItsStepsWrites) {
  // No expected texts are listed, because for counts such as 3..1 or -2..2 the formatter's own
  // answer is the rule. The values include ties such as 999.5 with no digits, and 0.1 + 0.2, whose
  // double is slightly above 0.3 and can show that within 20 digits.
  const struct {
    double value;
    int32_t min_digits, max_digits;
  } cases[] = {{2.666, 3, 1}, {2.5, -2, 2},  {1.25, 2, -1}, {0.0005, 0, 3}, {7.125, 0, 2},
               {999.5, 0, 0}, {2.66, 0, 12}, {1.5, 9, 9},   {42, 1, 2},     {0.1 + 0.2, 1, 20}};
  for (const char* locale_id : {"en_US", "de_DE", "ar_EG"}) {
    QoSetupSetCurrentLocale(locale_id);
    Owned locale(QoLocaleCopyCurrent());
    for (const auto& c : cases) {
      // Made anew for each case, so no digit count carries over from the case before.
      Owned formatter(QoNumberFormatterCreate(locale.get(), kQoNumberFormatterDecimalStyle));
      Owned min_number(QoNumberCreateInt32(c.min_digits));
      Owned max_number(QoNumberCreateInt32(c.max_digits));
      QoNumberFormatterSetProperty(formatter.get(), kQoNumberFormatterMinFractionDigits,
                                   min_number.get());
      QoNumberFormatterSetProperty(formatter.get(), kQoNumberFormatterMaxFractionDigits,
                                   max_number.get());
      Owned expected(QoNumberFormatterCreateStringWithDouble(formatter.get(), c.value));
      Owned text(QoFormatLocalizedDecimal(c.value, c.min_digits, c.max_digits, nullptr));
      EXPECT_EQ(Text(text), Text(expected))
          << locale_id << ' ' << c.value << ' ' << c.min_digits << ".." << c.max_digits;
    }
  }
  QoSetupSetCurrentLocale(nullptr);
}

struct LocaleNameCase {
  const char* name;
  const char* identifier;
};

TEST(CurrentLocale, SetUpNamesAreNormalized) {
  // The codeset after '.' and the modifier after '@' are dropped, and a hyphen becomes an
  // underscore: "de-CH" gives "de_CH". An empty name means the POSIX locale, unlike nullptr, which
  // withdraws the set-up name.
  const LocaleNameCase cases[] = {
      {"de_DE.UTF-8", "de_DE"}, {"de_DE@euro", "de_DE"},       {"C", "en_US_POSIX"},
      {"POSIX", "en_US_POSIX"}, {"C.UTF-8", "en_US_POSIX"},    {"", "en_US_POSIX"},
      {"en_US", "en_US"},       {"fr_CA.ISO-8859-1", "fr_CA"}, {"de-CH", "de_CH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QoSetupSetCurrentLocale(c.name);
    Owned locale(QoLocaleCopyCurrent());
    EXPECT_STREQ(QoLocaleGetIdentifier(locale.get()), c.identifier);
  }
  QoSetupSetCurrentLocale(nullptr);
}

// In a fresh process of its own, the environment set here is the one read first.
TEST(CurrentLocale, EnvironmentDecidesWhenNothingIsSetUp) {
  qvn_test::RunInFreshProcess([&] {
    // An empty LC_ALL counts as not set, so the choice passes to LC_NUMERIC, which wins over LANG:
    // de_DE and not en_US.
    setenv("LC_ALL", "", 1);
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    Owned locale(QoLocaleCopyCurrent());
    EXPECT_STREQ(QoLocaleGetIdentifier(locale.get()), "de_DE");
    Owned text(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
    EXPECT_EQ(Text(text), "2,66");
    QoSetupSetCurrentLocale("en_US");
    Owned overridden(QoLocaleCopyCurrent());
    EXPECT_STREQ(QoLocaleGetIdentifier(overridden.get()), "en_US");
    // Withdrawing the set-up name brings the environment's answer back, not the POSIX default.
    QoSetupSetCurrentLocale(nullptr);
    Owned back(QoLocaleCopyCurrent());
    EXPECT_STREQ(QoLocaleGetIdentifier(back.get()), "de_DE");
  });
}

TEST(CurrentLocale, UnsetEnvironmentIsPOSIX) {
  qvn_test::RunInFreshProcess([&] {
    // All three are removed, since any of them may be inherited from the shell that started the
    // tests.
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    unsetenv("LANG");
    Owned locale(QoLocaleCopyCurrent());
    EXPECT_STREQ(QoLocaleGetIdentifier(locale.get()), "en_US_POSIX");
    Owned text(QoFormatLocalizedDecimal(2.66, 1, 2, nullptr));
    EXPECT_EQ(Text(text), "2.66");
  });
}

// A format expanded with the decimal gives what formatting the decimal and expanding the format
// with it gives, text or failure, through the direct writer and through the steps alike (a value
// of 1000 or more, a failing step); a failed step is reported, a failed format is not. The
// UTF-8 writer writes the same text or nothing.
TEST(LocalizedDecimal, AFormatWithTheDecimalIsTheFormatOfTheDecimal) {
  struct Case {
    // Some formats cannot be met by one object argument: "%d" wants another type, "%2$@" a second
    // argument, and "%@ / %@" has two directives.
    const char* format;
    double value;
    int32_t min, max;
  } cases[] = {{"%@ GHz", 2.66, 1, 2},   {"%1$@ GB", 1.5, 0, 1}, {"100%% %@", 3.7, 1, 2},
               {"%@", 12.0, 0, 0},       {"[%6@]", 2.5, 1, 1},   {"%@ / %@", 2.66, 1, 2},
               {"%d GHz", 2.66, 1, 2},   {"%2$@", 2.66, 1, 2},   {"%@ TB", 1234.5, 1, 1},
               {"no directive", 7, 0, 0}};
  for (const char* locale : {"en_US", "de_DE", "ar_EG", "hi_IN"}) {
    QoSetupSetCurrentLocale(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.format);
      Owned format(QoStringCreateWithCString(c.format, kQoStringEncodingUTF8));
      Owned number(QoFormatLocalizedDecimal(c.value, c.min, c.max, nullptr));
      ASSERT_TRUE(number);
      // Holds the bare pointer of `number`, which has to stay alive until the format is expanded.
      const QoFormatArg argument{kQoFormatArgObject, {.object = number.get()}};
      Owned expected(QoStringCreateWithFormatArgs(format.get(), &argument, 1));
      QoDecimalStep failed = kQoDecimalStepText;
      Owned text(QoStringCreateWithFormatAndLocalizedDecimal(format.get(), c.value, c.min, c.max,
                                                             &failed));
      EXPECT_EQ(failed, kQoDecimalStepNone);
      // Either both calls give a text or neither does. The assertion stops the test before texts
      // are compared when only one exists.
      ASSERT_EQ(static_cast<bool>(text), static_cast<bool>(expected));
      if (text) {
        EXPECT_EQ(Text(text), Text(expected));
      }
      // The UTF-8 writer writes that text or leaves it to the string.
      char utf8[64];
      const size_t length = QoFormatAndLocalizedDecimalIntoUTF8(format.get(), c.value, c.min, c.max,
                                                                utf8, sizeof utf8);
      // Zero means that nothing was written and is accepted here for any format. The ar_EG calls
      // after the loop are the ones that demand a length.
      if (length != 0) {
        ASSERT_TRUE(expected);
        EXPECT_EQ(std::string(utf8, length), Text(expected));
      }
    }
  }
  QoSetupSetCurrentLocale("ar_EG");
  Owned format(QoStringCreateWithCString("%@ GHz", kQoStringEncodingUTF8));
  Owned expected(QoStringCreateWithFormatAndLocalizedDecimal(format.get(), 2.66, 1, 2, nullptr));
  ASSERT_TRUE(expected);
  const std::string expected_utf8 = Text(expected);
  char utf8[64];
  // A plain format is written directly; a buffer one byte short of the text is not written.
  EXPECT_EQ(QoFormatAndLocalizedDecimalIntoUTF8(format.get(), 2.66, 1, 2, utf8, sizeof utf8),
            expected_utf8.size());
  EXPECT_EQ(std::string(utf8, expected_utf8.size()), expected_utf8);
  EXPECT_EQ(
      QoFormatAndLocalizedDecimalIntoUTF8(format.get(), 2.66, 1, 2, utf8, expected_utf8.size() - 1),
      0u);
  QoSetupSetCurrentLocale("en_US");
  // `format` and `expected` already exist and live past the second count, so they do not disturb
  // the comparison.
  const int64_t live = QoLiveObjectCount();
  QoSetupFailDecimalStep(kQoDecimalStepFormatter);
  QoDecimalStep failed = kQoDecimalStepNone;
  EXPECT_EQ(QoStringCreateWithFormatAndLocalizedDecimal(format.get(), 2.66, 1, 2, &failed),
            nullptr);
  EXPECT_EQ(failed, kQoDecimalStepFormatter);
  // While a step is set to fail, the steps make the text: the writer leaves it to them.
  EXPECT_EQ(QoFormatAndLocalizedDecimalIntoUTF8(format.get(), 2.66, 1, 2, utf8, sizeof utf8), 0u);
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  EXPECT_EQ(QoLiveObjectCount(), live);
  QoSetupSetCurrentLocale(nullptr);
}

}  // namespace
