// SPDX-License-Identifier: MIT
// The speed rounding and the bus-speed exports.
#include <gtest/gtest.h>

#include <string>

#include "frame/bundle.h"
#include "processor/speed_description.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn::processor::CopySpeedDescription;
using qvn::processor::SnappedMegahertz;
using qvn_test::Take;

// The two texts differ only where rounding up to 67 applies. 66 MHz reads "67 MHz" on the bus and
// "66 MHz" for the processor, and 166.67 MHz splits into 167 and 166 the same way.
struct SpeedCase {
  uint32_t hz;
  const char* bus_text;        // round-up-66 and localize true
  const char* processor_text;  // both false
};

// The rows sit close to the points where the text changes. 104.5 MHz gives 100 while 104.6 gives
// 105, and 995 stays in megahertz while 998 already reads "1 GHz". Trailing zeros are dropped, so
// 1100 MHz is "1.1 GHz" and not "1.10 GHz". Each speed may stand here once only, because the test
// names are made from it.
const SpeedCase kSpeedCases[] = {
    {0, "0 MHz", "0 MHz"},
    {66000000, "67 MHz", "66 MHz"},
    {100000000, "100 MHz", "100 MHz"},
    {104500000, "100 MHz", "100 MHz"},
    {104600000, "105 MHz", "105 MHz"},
    {133333333, "133 MHz", "133 MHz"},
    {166666666, "167 MHz", "166 MHz"},
    {665000000, "667 MHz", "667 MHz"},
    {925000000, "925 MHz", "925 MHz"},
    {995000000, "995 MHz", "995 MHz"},
    {998000000, "1 GHz", "1 GHz"},
    {1010000000, "1.01 GHz", "1.01 GHz"},
    {1100000000, "1.1 GHz", "1.1 GHz"},
    {1330000000, "1.33 GHz", "1.33 GHz"},
    {1666666666, "1.67 GHz", "1.67 GHz"},
    {1925000000, "1.93 GHz", "1.93 GHz"},
    {2000000000, "2 GHz", "2 GHz"},
    {2400000000u, "2.4 GHz", "2.4 GHz"},
    {2537499777u, "2.54 GHz", "2.54 GHz"},
    {2660000000u, "2.66 GHz", "2.66 GHz"},
    {2666666666u, "2.67 GHz", "2.67 GHz"},
    {2930000000u, "2.93 GHz", "2.93 GHz"},
    {3070000000u, "3.07 GHz", "3.07 GHz"},
    {3196000000u, "3.2 GHz", "3.2 GHz"},
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of SpeedCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.hz << " Hz"; }

// Only the TEST_P cases below run with this fixture. The plain TEST cases that also say SpeedText
// derive from testing::Test, so they get neither this SetUp nor the pool and must choose their own
// bundle and locale.
class SpeedText : public ::testing::TestWithParam<SpeedCase> {
 protected:
  void SetUp() override {
    qvn_test::UseShippedBundle();
    QoSetupSetCurrentLocale("en_US");
    QoSetupSetPreferredLanguages("en");
  }
  qvn_test::PoolScope pool_;
};

TEST_P(SpeedText, BusTextRoundsUp66AndIsLocalized) {
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(GetParam().hz)), GetParam().bus_text);
}

TEST_P(SpeedText, ProcessorTextUsesDefaultFormats) {
  // The internal function is called directly because the bus export gives no way to turn the two
  // flags off. release() passes the bare reference on, so Take receives the same kind of value as
  // from the export.
  EXPECT_EQ(Take(CopySpeedDescription(nullptr, GetParam().hz, false, false).release()),
            GetParam().processor_text);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SpeedText, ::testing::ValuesIn(kSpeedCases),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique, as in "66000000Hz".
                           return std::to_string(info.param.hz) + "Hz";
                         });

TEST(SpeedRounding, SinglePrecisionDivisionDecidesTheMegahertz) {
  // 2537.5 exactly in single precision goes to the even 2538; exact arithmetic would give 2537.
  EXPECT_EQ(SnappedMegahertz(2537499777u, false), 2538u);
  // The largest 32-bit value becomes 4294967296 in single precision. Divided by a million that is
  // about 4294.97, which rounds to 4295.
  EXPECT_EQ(SnappedMegahertz(4294967295u, false), 4295u);
}

TEST(SpeedRounding, LargestSpeedHasAtMostTwoFractionDigits) {
  qvn_test::UseShippedBundle();
  QoSetupSetCurrentLocale("en_US");
  const std::string text = Take(QVN_CopyBusSpeedDescription(4294967295u));
  ASSERT_EQ(text.substr(text.size() - 4), " GHz");
  const std::string number = text.substr(0, text.size() - 4);
  // This has to stop the test. Without a point, find gives npos and the digit count on the next
  // line would mean nothing. For "4.3" the count is 3 - 1 - 1 = 1.
  ASSERT_NE(number.find('.'), std::string::npos);
  EXPECT_LE(number.size() - number.find('.') - 1, 2u) << text;
  // 4.295 lies halfway; the formatter's half-even rounding writes it as 4.3.
  EXPECT_EQ(text, "4.3 GHz");
}

TEST(SpeedText, DecimalCommaLocaleAppliesInBothModes) {
  qvn_test::UseShippedBundle();
  // The comma comes from the locale, not from the format text, so it appears with localized
  // formats switched off as well.
  QoSetupSetCurrentLocale("de_DE");
  EXPECT_EQ(Take(CopySpeedDescription(nullptr, 2660000000u, false, false).release()), "2,66 GHz");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2660000000u)), "2,66 GHz");
}

TEST(SpeedText, MissingGHzFormatFallsBackToDefault) {
  qvn_test::TempBundle bundle;
  // The exclamation mark tells the table's format from the default "%d MHz". The missing key is
  // replaced on its own, so the megahertz text still comes from the table.
  bundle.AddStrings("en", "Quorvane", {{"MHzFormat", "%d MHz!"}});
  bundle.Register();
  QoSetupSetCurrentLocale("en_US");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2400000000u)), "2.4 GHz");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(133000000u)), "133 MHz!");
}

TEST(SpeedText, LocalizedFormatsComeFromTheChosenLanguage) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"GHzFormat", "%@ GHz"}});
  bundle.AddStrings("fr", "Quorvane", {{"GHzFormat", "%@ gigahertz"}});
  bundle.Register();
  QoSetupSetCurrentLocale("fr_FR");
  // Language and locale act separately. "fr-CA" has no table of its own and is served by "fr",
  // which supplies the word, while the comma in "2,66" follows the fr_FR locale.
  QoSetupSetPreferredLanguages("fr-CA");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2660000000u)), "2,66 gigahertz");
}

TEST(BusSpeed, ReadsTheKernelVariable) {
  qvn_test::UseShippedBundle();
  QoSetupSetCurrentLocale("en_US");
  qvn_test::UseProfile(R"({"kernel": {"6.14": 133333333}})");
  EXPECT_EQ(QVN_BusSpeedInHz(), 133333333u);
  EXPECT_EQ(Take(QVN_CopyCurrentBusSpeedDescription()), "133 MHz");
}

TEST(BusSpeed, MissingOrUnreadableVariableGivesZero) {
  qvn_test::UseShippedBundle();
  // The three profiles leave the variable out, make its read fail, and give a value above
  // 4294967295. A value that does not fit counts as unreadable here and is not clamped, unlike the
  // processor clock in QVN_CPUSpeedInHz.
  for (const char* profile :
       {R"({})", R"({"kernel": {"6.14": {"error": 5}}})", R"({"kernel": {"6.14": 5000000000}})"}) {
    qvn_test::UseProfile(profile);
    EXPECT_EQ(QVN_BusSpeedInHz(), 0u) << profile;
    EXPECT_EQ(Take(QVN_CopyCurrentBusSpeedDescription()), "0 MHz") << profile;
  }
}

TEST(BusSpeed, WithoutBundleEverySpeedGivesTheTableName) {
  qvn_test::UseNoBundle();
  for (uint32_t hz : {0u, 133333333u, 2660000000u}) {
    QoStringRef text = QVN_CopyBusSpeedDescription(hz);
    // The result without a bundle is a constant that releases do not destroy. An ordinary string
    // would be gone long before the text is read below.
    for (int i = 0; i < 1000; ++i) QoRelease(text);
    EXPECT_EQ(qvn_test::Text(text), "Quorvane");
  }
}

TEST(BusSpeed, FallbackBundleIsUsedWhenNoneIsRegistered) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"MHzFormat", "%d MHz (fallback)"}});
  bundle.UseAsFallbackOnly();
  QoSetupSetPreferredLanguages("en");
  qvn_test::PoolScope pool;
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(100000000u)), "100 MHz (fallback)");
}

// A translation whose conversions do not fit the arguments makes no text: the bus text is the
// localized "UnknownCPUKind" instead, and nothing is written (only the decimal steps log).
TEST(SpeedText, TranslationWithWrongConversionsGivesUnknownAndNoLine) {
  qvn_test::TempBundle bundle;
  // Each format asks for the wrong type: the megahertz argument is a number and the gigahertz
  // argument is a text. Both branches therefore fail at the final expansion, after the decimal
  // steps have succeeded.
  bundle.AddStrings("en", "Quorvane",
                    {{"MHzFormat", "%@ MHz"}, {"GHzFormat", "%d GHz"}, {"UnknownCPUKind", "?"}});
  bundle.Register();
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
  qvn_test::CapturedLines lines;
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(133000000u)), "?");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2660000000u)), "?");
  EXPECT_TRUE(lines.lines().empty());
}

// A translation that would expand past the expansion cap (here to a gigabyte) makes no text
// either: the fallback applies at once.
TEST(SpeedText, TranslationExpandingPastTheCapGivesUnknown) {
  std::string huge;
  // Each piece repeats the single argument at a width of 4096, so 262144 pieces ask for 1073741824
  // characters, although the format itself is only 2 MiB long.
  for (int i = 0; i < 262144; ++i) huge += "%1$4096d";
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"MHzFormat", huge}, {"UnknownCPUKind", "?"}});
  bundle.Register();
  QoSetupSetPreferredLanguages("en");
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(133000000u)), "?");
}

struct FailedStepCase {
  QoDecimalStep step;
  const char* line;
};

void PrintTo(const FailedStepCase& c, std::ostream* out) {
  *out << "step " << static_cast<int>(c.step) << ": " << c.line;
}

class FailedDecimalStep : public ::testing::TestWithParam<FailedStepCase> {};

TEST_P(FailedDecimalStep, LogsItsLineAndAnswersUnknown) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Quorvane", {{"UnknownCPUKind", "Unbekannt"}});
  bundle.Register();
  QoSetupSetPreferredLanguages("en");
  qvn_test::CapturedLines lines;
  // The failure stays switched on for both calls below. The checks before the reset are EXPECTs,
  // so a mismatch cannot leave the step failing for later tests.
  QoSetupFailDecimalStep(GetParam().step);
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2660000000u)), "Unbekannt");
  // The megahertz branch formats no decimal number, so it is unaffected.
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(133000000u)), "133 MHz");
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  EXPECT_EQ(lines.of(kQoWriterErrorLog), std::vector<std::string>{GetParam().line});
  // Counting the lines of all writers also proves that nothing went anywhere other than the error
  // log.
  EXPECT_EQ(lines.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FailedDecimalStep,
    ::testing::Values(
        FailedStepCase{kQoDecimalStepLocale,
                       "QVN - CopySpeedDescription: QoLocaleCopyCurrent returned NULL"},
        FailedStepCase{kQoDecimalStepFormatter,
                       "QVN - CopySpeedDescription: QoNumberFormatterCreate returned NULL"},
        FailedStepCase{kQoDecimalStepMaxDigits,
                       "QVN - CopySpeedDescription: QoNumberCreate (maxDigits) returned NULL"},
        FailedStepCase{kQoDecimalStepMinDigits,
                       "QVN - CopySpeedDescription: QoNumberCreate (minDigits) returned NULL"},
        FailedStepCase{kQoDecimalStepText,
                       "QVN - CopySpeedDescription: QoStringCreateWithFormat returned NULL"}),
    [](const ::testing::TestParamInfo<FailedStepCase>& info) {
      return "Step" + std::to_string(static_cast<int>(info.param.step));
    });

TEST(BusSpeed, FailedStepWithoutUnknownKeyGivesDefault) {
  qvn_test::UseShippedBundle();
  QoSetupSetPreferredLanguages("en");
  qvn_test::CapturedLines lines;
  QoSetupFailDecimalStep(kQoDecimalStepFormatter);
  qvn_test::TempBundle empty;
  // The table exists but has no "UnknownCPUKind", so the failed step ends at the built-in
  // "Unknown" and not at a translation as in FailedDecimalStep.
  empty.AddStrings("en", "Quorvane", {});
  empty.Register();
  EXPECT_EQ(Take(QVN_CopyBusSpeedDescription(2660000000u)), "Unknown");
  QoSetupFailDecimalStep(kQoDecimalStepNone);
}

}  // namespace
