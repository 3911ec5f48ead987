// SPDX-License-Identifier: MIT
// The composed processor description, for given values and for the current machine.
#include <gtest/gtest.h>

#include <string>

#include "processor_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"
#include "support/profile_builder.h"

namespace {

using qvn_test::MakeString;
using qvn_test::ProcessorMachine;
using qvn_test::Take;
using qvn_test::TempBundle;
using qvn_test::Text;

// A registered bundle whose tables hold only the given texts: every other format is at its
// default.
class DescriptionTest : public testing::Test {
 protected:
  // The bundle is registered while still empty, so each lookup in it misses. Tests that add texts
  // afterwards register it again.
  void SetUp() override {
    qvn_test::UseEnglishTextsAndNumbers();
    bundle_.Register();
  }
  TempBundle bundle_;
};

struct DescriptionCase {
  int32_t count;
  uint32_t hz;
  const char* kind;  // nullptr: none given
  const char* expected;
};

// The expected text is not looked at here, which is why callers outside the tables pass nullptr
// for it. The kind is released only after the description has been read.
std::string Describe(const DescriptionCase& c) {
  QoStringRef kind = c.kind ? MakeString(c.kind) : nullptr;
  std::string text = Take(QVN_CopyCPUDescription(c.count, c.hz, kind));
  QoRelease(kind);
  return text;
}

TEST_F(DescriptionTest, WorkedExamplesWithDefaultFormats) {
  // The text is built in two layers: speed and kind first, then the count in front when it is
  // above one. A kind that already contains "Hz" in any case gets no speed, but "h z" does not
  // count as one. A speed of zero is still written as "0 MHz", and a missing kind becomes
  // "Unknown".
  const DescriptionCase cases[] = {
      {1, 2400000000u, "Intel Core i5", "2.4 GHz Intel Core i5"},
      {2, 2660000000u, "Quad-Core Intel Xeon", "2 x 2.66 GHz Quad-Core Intel Xeon"},
      {1, 2666000000u, "Quad-Core Intel Core i7", "2.67 GHz Quad-Core Intel Core i7"},
      {2, 2930000000u, "Quad-Core Intel Xeon", "2 x 2.93 GHz Quad-Core Intel Xeon"},
      {1, 3000000000u, "8-Core Intel Xeon W", "3 GHz 8-Core Intel Xeon W"},
      {1, 3197000000u, "Quad-Core Intel Core i5", "3.2 GHz Quad-Core Intel Core i5"},
      {1, 1830000000u, "Intel Core Duo", "1.83 GHz Intel Core Duo"},
      {3, 2260000000u, "Quad-Core Intel Xeon", "3 x 2.26 GHz Quad-Core Intel Xeon"},
      {4, 800000000u, "Intel Core Duo", "4 x 800 MHz Intel Core Duo"},
      {1, 0, "Intel Core i5", "0 MHz Intel Core i5"},
      {2, 2400000000u, nullptr, "2 x 2.4 GHz Unknown"},
      {1, 2800000000u, "Intel Core i7 2.80GHz", "Intel Core i7 2.80GHz"},
      {2, 2300000000u, "Dual-Core Intel Core i5 2.3 GHZ", "2 x Dual-Core Intel Core i5 2.3 GHZ"},
      // A speed stated in the kind in any mix of case keeps the speed text out.
      {1, 2400000000u, "Intel Core i7 2.80ghz", "Intel Core i7 2.80ghz"},
      {1, 2400000000u, "Korvix at 3 hZ", "Korvix at 3 hZ"},
      {1, 2400000000u, "Intel Core i7 h z", "2.4 GHz Intel Core i7 h z"},
      // The processor mode writes ..66 from 666 MHz on only.
      {1, 166666666u, "Intel Core Solo", "166 MHz Intel Core Solo"},
  };
  for (const DescriptionCase& c : cases) {
    EXPECT_EQ(Describe(c), c.expected)
        << c.count << " " << c.hz << " " << (c.kind ? c.kind : "(none)");
  }
}

TEST_F(DescriptionTest, CountsOutsideOneToFour) {
  // Zero and negative counts are treated like one and add no prefix, down to INT32_MIN. Counts
  // from five up go through the general count format. In the row with 12 the kind states its own
  // speed, so only the prefix is added.
  const DescriptionCase cases[] = {
      {5, 2400000000u, "Intel Core i5", "5 x 2.4 GHz Intel Core i5"},
      {8, 3000000000u, "8-Core Intel Xeon W", "8 x 3 GHz 8-Core Intel Xeon W"},
      {12, 2400000000u, "Intel Core i7 2.80GHz", "12 x Intel Core i7 2.80GHz"},
      {0, 2400000000u, "Intel Core i5", "2.4 GHz Intel Core i5"},
      {-1, 2400000000u, "Intel Core i5", "2.4 GHz Intel Core i5"},
      {INT32_MIN, 2400000000u, "Intel Core i5", "2.4 GHz Intel Core i5"},
  };
  for (const DescriptionCase& c : cases) EXPECT_EQ(Describe(c), c.expected) << c.count;
}

TEST_F(DescriptionTest, KindArgumentStaysTheCallers) {
  // The second kind states its speed, so with a count of 0 or 1 the description is the very text
  // passed in. If that argument were handed back without a reference of its own, the release below
  // would lower the caller's count.
  QoStringRef kinds[] = {MakeString("Intel Core i5"), MakeString("Intel Core i7 2.80GHz")};
  for (QoStringRef kind : kinds) {
    const int64_t retained = QoGetRetainCount(kind);
    for (int32_t count : {0, 1, 2, 5}) {
      for (uint32_t hz : {0u, 2400000000u}) {
        QoRelease(QVN_CopyCPUDescription(count, hz, kind));
        EXPECT_EQ(QoGetRetainCount(kind), retained);
      }
    }
    QoRelease(kind);
  }
}

TEST_F(DescriptionTest, NoLeakOnAnyPath) {
  QoStringRef kind = MakeString("Intel Core i5");
  // Without this first call, objects that are created once and then kept would look like a leak.
  QoRelease(QVN_CopyCPUDescription(2, 2400000000u, kind));  // first use fills what lasts
  // The kind is already alive here and is released only after the comparison, so it counts on both
  // sides.
  const int64_t before = QoLiveObjectCount();
  for (int32_t count : {0, 1, 2, 3, 4, 5}) {
    QoRelease(QVN_CopyCPUDescription(count, 2400000000u, kind));
    // This takes the other branches: a megahertz text, which needs no decimal formatter, and the
    // text for a missing kind.
    QoRelease(QVN_CopyCPUDescription(count, 500000000u, nullptr));
  }
  EXPECT_EQ(QoLiveObjectCount(), before);
  QoRelease(kind);
}

TEST_F(DescriptionTest, SpeedTextThatCannotBeMadeLeavesTheKind) {
  QoSetupFailDecimalStep(kQoDecimalStepFormatter);
  // Only the speed is dropped and the count prefix stays. QVN_CopyBusSpeedDescription answers the
  // same failure with the unknown text, which must not end up in front of the kind here.
  EXPECT_EQ(Describe({2, 2400000000u, "Intel Core i5", nullptr}), "2 x Intel Core i5");
  // 800 MHz is a whole number and never reaches the failing formatter.
  EXPECT_EQ(Describe({1, 800000000u, "Intel Core i5", nullptr}), "800 MHz Intel Core i5");
  QoSetupFailDecimalStep(kQoDecimalStepNone);
}

class TranslatedFormatsTest : public testing::Test {
 protected:
  // The bundle is not registered here, because each test first puts its own formats in through
  // Use().
  void SetUp() override { qvn_test::UseEnglishTextsAndNumbers(); }
  void Use(const std::map<std::string, std::string>& mainTexts) {
    bundle_.AddStrings("en", "Quorvane", mainTexts);
    bundle_.Register();
  }
  TempBundle bundle_;
};

TEST_F(TranslatedFormatsTest, ReversedSpeedAndKindPutsTheKindFirst) {
  // The speed is argument 1 and the kind argument 2, so numbered conversions can swap them. The
  // finished text is then the only argument of the format for two processors, which gives
  // "Quad-Core Intel Xeon 2.66 GHz (x2)".
  Use({{"IntelSpeedAndTypeFormat", "%2$@ %1$@"}, {"Intel2xCPUFormat", "%@ (x2)"}});
  EXPECT_EQ(Describe({1, 2400000000u, "Intel Core i5", nullptr}), "Intel Core i5 2.4 GHz");
  EXPECT_EQ(Describe({2, 2660000000u, "Quad-Core Intel Xeon", nullptr}),
            "Quad-Core Intel Xeon 2.66 GHz (x2)");
}

TEST_F(TranslatedFormatsTest, CountFormatThatFailsUsesTheNCountFormat) {
  // The format for two is given no number, so "%d x %@" cannot be expanded. The general format
  // takes over with the count as argument 1 and the text as argument 2.
  Use({{"Intel2xCPUFormat", "%d x %@"}, {"IntelNxCPUFormat", "%2$@ (%1$d)"}});
  EXPECT_EQ(Describe({2, 2400000000u, "Intel Core i5", nullptr}), "2.4 GHz Intel Core i5 (2)");
  EXPECT_EQ(Describe({6, 2400000000u, "Intel Core i5", nullptr}), "2.4 GHz Intel Core i5 (6)");
  // Three has a format of its own that is not translated here, so its default is used and the
  // translated general format is not.
  EXPECT_EQ(Describe({3, 2400000000u, "Intel Core i5", nullptr}), "3 x 2.4 GHz Intel Core i5");
}

TEST_F(TranslatedFormatsTest, NoFormatThatExpandsLeavesTheText) {
  // "%1$@" asks for a text where the general format passes the count as a number, so this fails
  // too. No default count format is tried after that: the prefix is left out and the rest is kept.
  Use({{"Intel2xCPUFormat", "%d x %@"}, {"IntelNxCPUFormat", "%1$@ %2$@"}});
  EXPECT_EQ(Describe({2, 2400000000u, "Intel Core i5", nullptr}), "2.4 GHz Intel Core i5");
  EXPECT_EQ(Describe({7, 2400000000u, "Intel Core i5", nullptr}), "2.4 GHz Intel Core i5");
}

TEST_F(TranslatedFormatsTest, SpeedAndKindFormatThatFailsUsesTheDefault) {
  // Here the default does step in, unlike with the count formats, because otherwise the speed and
  // the kind would both be lost.
  Use({{"IntelSpeedAndTypeFormat", "%1$d %2$@"}});
  EXPECT_EQ(Describe({2, 2400000000u, "Intel Core i5", nullptr}), "2 x 2.4 GHz Intel Core i5");
}

TEST_F(TranslatedFormatsTest, MissingKindIsTheLocalizedUnknownText) {
  Use({{"UnknownCPUKind", "Unrecognized processor"}});
  EXPECT_EQ(Describe({1, 2400000000u, nullptr, nullptr}), "2.4 GHz Unrecognized processor");
}

TEST(DescriptionWithoutBundle, IsTheConstantMainTableName) {
  qvn_test::UseNoBundle();
  QoStringRef kind = MakeString("Intel Core i5");
  QoStringRef result = QVN_CopyCPUDescription(2, 2400000000u, kind);
  EXPECT_EQ(Text(result), "Quorvane");
  // More releases than the one copy allows. The constant must survive them and still be readable.
  for (int i = 0; i < 3; ++i) QoRelease(result);
  EXPECT_EQ(Text(result), "Quorvane");
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "Quorvane");
  QoRelease(kind);
}

// The current machine: 4-core Core i7 at 2.66 GHz in one package.
ProcessorMachine CurrentMachine() {
  ProcessorMachine machine;
  // The assignment replaces every default kernel variable, while the default cpu-type stays and
  // gives the Core i7 line. The two clocks differ so that the text shows which one was read: 2.66
  // GHz is the highest, 2 GHz the nominal.
  machine.kernel = {{"machdep.cpu.core_count", "4"},
                    {"hw.packages", "1"},
                    {"hw.cpufrequency", "2000000000"},
                    {"hw.cpufrequency_max", "2660000000"}};
  return machine;
}

TEST_F(DescriptionTest, CurrentDescriptionReadsTheMachine) {
  ProcessorMachine machine = CurrentMachine();
  // The profile is a JSON copy of the machine, so each later change takes effect only after
  // another UseProfile.
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2.66 GHz Quad-Core Intel Core i7");

  machine.kernel["hw.packages"] = "2";
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2 x 2.66 GHz Quad-Core Intel Core i7");

  // A special family counts from the host information.
  machine.kernel["hw.cpufamily"] = "2009171118";
  // The host says 3 while the packages still say 2, so the prefix shows which source was used.
  machine.hostPhysicalCPUs = "3";
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "3 x 2.66 GHz Quad-Core Intel Core i7");

  // The second byte, 08, is a line the kind table does not have. The special family set above
  // still holds, so the count stays 3, and without a highest clock the speed falls back to the
  // nominal 2 GHz.
  machine.cpuType = R"({"hex": "0108"})";
  machine.kernel.erase("hw.cpufrequency_max");
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "3 x 2 GHz Unknown");
}

TEST_F(DescriptionTest, CurrentDescriptionTranslatesTheKind) {
  // The whole English kind is the lookup key, so it must match the kind table's name character for
  // character.
  bundle_.AddStrings("en", "Processors", {{"Quad-Core Intel Core i7", "Core i7 (4 cores)"}});
  bundle_.Register();
  qvn_test::UseProfile(CurrentMachine().Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2.66 GHz Core i7 (4 cores)");
}

// Format words on a machine with two packages, the kind translated through "Processors".
class FormatWordTest : public DescriptionTest {
 protected:
  void SetUp() override {
    // The base has to run first, since it selects English texts and numbers. The bundle is
    // registered once more below, after the tables have been filled.
    DescriptionTest::SetUp();
    bundle_.AddStrings("en", "Processors",
                       {{"Quad-Core Intel Core i7", "QC i7"}, {"10-Core Intel Core i9", "10C i9"}});
    bundle_.AddStrings("en", "Quorvane", {{"UnknownCPUKind", "Mystery"}});
    bundle_.Register();
    machine_ = CurrentMachine();
    machine_.kernel["hw.packages"] = "2";
  }
  std::string Get(uint32_t format) {
    // The getter gives the caller nothing to release, and a description it makes is parked in this
    // pool. The text is copied into a std::string before the pool closes.
    qvn_test::PoolScope pool;
    return Text(QVN_GetCurrentCPUDescriptionWithFormat(format));
  }
  ProcessorMachine machine_;
};

TEST_F(FormatWordTest, EachWordGivesItsText) {
  qvn_test::UseProfile(machine_.Json());
  // Word 0 gives the kind alone and word 2 adds count and speed, both also with 0x10000 set. Each
  // other word tried gives speed and kind without the count. 0x20000 belongs to these although its
  // lower half is 0, so the lower half alone does not decide.
  struct {
    uint32_t format;
    const char* expected;
  } cases[] = {
      {0, "QC i7"},
      {0x10000, "QC i7"},
      {2, "2 x 2.66 GHz QC i7"},
      {0x10002, "2 x 2.66 GHz QC i7"},
      {1, "2.66 GHz QC i7"},
      {3, "2.66 GHz QC i7"},
      {0x10003, "2.66 GHz QC i7"},
      {0x20000, "2.66 GHz QC i7"},
      {0xFFFFFFFF, "2.66 GHz QC i7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.format), c.expected) << std::hex << c.format;
}

TEST_F(FormatWordTest, TechnicalNameOfRow64) {
  // The bytes are minor 1 and major 16, which together with 10 cores select row 64, the only row
  // with a technical name. That name equals the marketing name, so the same entry of "Processors"
  // translates both.
  machine_.cpuType = R"({"hex": "0110"})";
  machine_.kernel["machdep.cpu.core_count"] = "10";
  qvn_test::UseProfile(machine_.Json());
  EXPECT_EQ(Get(0x10000), "10C i9");
  EXPECT_EQ(Get(0x10002), "2 x 2.66 GHz 10C i9");
  EXPECT_EQ(Get(0), "10C i9");
}

TEST_F(FormatWordTest, UnknownProcessorIsTheLocalizedUnknownText) {
  machine_.cpuType = R"({"hex": "0108"})";
  qvn_test::UseProfile(machine_.Json());
  EXPECT_EQ(Get(0), "Mystery");
  EXPECT_EQ(Get(2), "2 x 2.66 GHz Mystery");
  // The current description passes the untranslated default on as its kind, so the table's
  // "UnknownCPUKind" text is not used there.
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2 x 2.66 GHz Unknown");
}

TEST_F(FormatWordTest, ResultsAreParkedInTheCallersPool) {
  qvn_test::UseProfile(machine_.Json());
  // The first use creates objects that last, and Get closes its own pool, so the count taken next
  // is steady.
  Get(2);  // first use fills what lasts
  const int64_t before = QoLiveObjectCount();
  const struct {
    uint32_t format;
    // The description when one is made; the kind, a text of the bundle's table, is immortal
    // and outlives every pool without being parked.
    size_t parked;
    const char* expected;
  } cases[] = {{2, 1, "2 x 2.66 GHz QC i7"}, {0, 0, "QC i7"}, {0x10001, 1, "2.66 GHz QC i7"}};
  // The inner block closes the pool before the live objects are counted, which shows that the
  // parked description is destroyed with it.
  for (const auto& c : cases) {
    {
      qvn_test::PoolScope pool;
      // Measured with the pool already open, so the difference below is due to the getter alone.
      const size_t pending = QoPoolPendingCount();
      QoStringRef description = QVN_GetCurrentCPUDescriptionWithFormat(c.format);
      EXPECT_EQ(QoPoolPendingCount(), pending + c.parked) << c.format;
      EXPECT_EQ(Text(description), c.expected);
    }
    EXPECT_EQ(QoLiveObjectCount(), before) << c.format;
  }
}

TEST(FormatWordWithoutBundle, GivesTheUntranslatedKindOrUnknown) {
  qvn_test::UseNoBundle();
  ProcessorMachine machine = CurrentMachine();
  qvn_test::UseProfile(machine.Json());
  qvn_test::PoolScope pool;
  EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(0)), "Quad-Core Intel Core i7");
  // Word 2 goes through the composed description, which without a bundle is the constant table
  // name. Word 0 needs no format and can still give the kind.
  EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(2)), "Quorvane");
  machine.cpuType = R"({"hex": "0108"})";
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(0)), "Unknown");
}

// The shipped bundle: the English tables give the same texts as the defaults.
TEST(ShippedDescription, EnglishMatchesTheWorkedExamples) {
  qvn_test::UseEnglishTextsAndNumbers();
  qvn_test::UseShippedBundle();
  EXPECT_EQ(Describe({2, 2660000000u, "Quad-Core Intel Xeon", nullptr}),
            "2 x 2.66 GHz Quad-Core Intel Xeon");
  EXPECT_EQ(Describe({1, 2400000000u, "Intel Core i5", nullptr}), "2.4 GHz Intel Core i5");
  EXPECT_EQ(Describe({4, 800000000u, "Intel Core Duo", nullptr}), "4 x 800 MHz Intel Core Duo");
  EXPECT_EQ(Describe({6, 800000000u, "Intel Core Duo", nullptr}), "6 x 800 MHz Intel Core Duo");
  qvn_test::UseProfile(CurrentMachine().Json());
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2.66 GHz Quad-Core Intel Core i7");
}

}  // namespace

namespace {

TEST(CPUDescriptionName, DescriptionsNameTheProcessorWhereTheTableHasNoRow) {
  // The texts from QVN_GetCurrentCPUDescriptionWithFormat are parked, so a pool must be open for
  // the whole test.
  qvn_test::PoolScope pool;
  qvn_test::UseEnglishTextsAndNumbers();
  qvn_test::UseShippedBundle();
  // Major 5 with minor 1 has rows for up to 6 cores. With 16 cores none matches, and the machine's
  // own "processor-name" becomes the kind.
  qvn_test::UseProfile(R"({"kernel": {"hw.packages": 2, "hw.cpufrequency": 2000000000,
      "machdep.cpu.core_count": 16},
      "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0105"},
                                               "processor-name": "Intel Xeon X7550"}}})");
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2 x 2 GHz Intel Xeon X7550");
  EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(0)), "Intel Xeon X7550");
  EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(0x10002)), "2 x 2 GHz Intel Xeon X7550");
  // No cpu-type at all leads to the same name. The clock is 2.3 GHz because the highest one is the
  // only one given.
  qvn_test::UseProfile(R"({"kernel": {"hw.packages": 1, "hw.cpufrequency_max": 2300000000},
      "registry": {"IODeviceTree:/cpus/cpu0": {"processor-name": "AMD EPYC 7451"}}})");
  EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), "2.3 GHz AMD EPYC 7451");
}

// A processor the machine names itself is described with its full rated clock, also past the
// 32-bit clamp of QVN_CPUSpeedInHz, and without a speed where no clock is known; the kind
// table's processors keep the clamp and "0 MHz" as before.
TEST(CPUDescriptionName, OwnNamesShowTheFullClockAndNoZeroSpeed) {
  qvn_test::PoolScope pool;
  qvn_test::UseEnglishTextsAndNumbers();
  qvn_test::UseShippedBundle();
  // The rule depends on where the kind came from. At 4400000000 Hz the table row is cut to
  // 4294967295 and reads "4.3 GHz", while the named processor at 4700000000 keeps "4.7 GHz". With
  // no clock, a named processor shows no speed, and a table row or an unknown kind shows "0 MHz".
  const struct {
    const char* what;
    const char* kernel;  // the clock variables; the count and cores are the same in every case
    const char* registry;
    const char* description;
    const char* with_format_1;
  } cases[] = {
      {"an s390 at 5.2 GHz", R"("hw.cpufrequency_max": 5200000000)",
       R"("processor-name": "IBM z15")", "3 x 5.2 GHz IBM z15", "5.2 GHz IBM z15"},
      {"a desktop part rated past 4.29 GHz", R"("hw.cpufrequency_max": 4700000000)",
       R"("processor-name": "Tivcore 9")", "3 x 4.7 GHz Tivcore 9", "4.7 GHz Tivcore 9"},
      {"the momentary clock where no rated one is known", R"("hw.cpufrequency": 4500000000)",
       R"("processor-name": "Tivcore 9")", "3 x 4.5 GHz Tivcore 9", "4.5 GHz Tivcore 9"},
      {"no clock known", R"("hw.cpufrequency_max": 0)", R"("processor-name": "IBM z196")",
       "3 x IBM z196", "IBM z196"},
      {"no clock variable at all", "", R"("processor-name": "IBM z196")", "3 x IBM z196",
       "IBM z196"},
      {"exactly the clamp", R"("hw.cpufrequency_max": 4294967295)",
       R"("processor-name": "Tivcore 9")", "3 x 4.3 GHz Tivcore 9", "4.3 GHz Tivcore 9"},
      {"a kind-table row keeps the clamp", R"("hw.cpufrequency_max": 4400000000)",
       R"("cpu-type": {"hex": "010f"}, "processor-name": "Tivcore 9")",
       "3 x 4.3 GHz 18-Core Intel Xeon W", "4.3 GHz 18-Core Intel Xeon W"},
      {"a kind-table row keeps 0 MHz", R"("hw.cpufrequency_max": 0)",
       R"("cpu-type": {"hex": "010f"})", "3 x 0 MHz 18-Core Intel Xeon W",
       "0 MHz 18-Core Intel Xeon W"},
      {"neither keeps 0 MHz Unknown", R"("hw.cpufrequency_max": 0)", "", "3 x 0 MHz Unknown",
       "0 MHz Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh profile is built for each case, so no clock or registry property is carried over
    // from the case before.
    qvn_test::Profile()
        .Kernel("hw.packages", 3)
        .Kernel("machdep.cpu.core_count", 18)
        .KernelVariables(qvn_test::JsonMembers(c.kernel))
        .Properties("IODeviceTree:/cpus/cpu0", qvn_test::JsonMembers(c.registry))
        .Use();
    EXPECT_EQ(Take(QVN_CopyCurrentCPUDescription()), c.description);
    // Format word 2 and the current description must agree in each case, including on when the
    // clamp applies.
    EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(2)), c.description);
    EXPECT_EQ(Text(QVN_GetCurrentCPUDescriptionWithFormat(1)), c.with_format_1);
  }
  qvn_test::UseProfile(R"({"kernel": {"hw.cpufrequency_max": 5200000000}})");
  EXPECT_EQ(QVN_CPUSpeedInHz(), 4294967295u) << "the interface keeps its clamp";
}

}  // namespace
