// SPDX-License-Identifier: MIT
// The processor kind: the table, the registry read with its length message, the walk and the
// cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "processor/cpu_kind.h"
#include "processor/cpu_kind_table.h"
#include "processor_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"
#include "support/profile_builder.h"

namespace {

using qvn::processor::FindMajorMinorTypeRow;
using qvn::processor::gMajorMinorTypesTable;
using qvn::processor::kMajorMinorTypesRowCount;
using qvn::processor::MajorMinorTypeEntry;
using qvn_test::ProcessorMachine;
using qvn_test::Take;
using qvn_test::UseProfile;

// The table as the product documents it, row by row, checked against the compiled table.
struct ExpectedRow {
  // The three codes together pick out one row. In the registry property the minor type is the
  // first byte and the major type the second, the reverse of the order used here.
  int major, minor, cores;
  const char* name;
};
// The order of the rows is part of what is checked. Where no row matches all three codes, the last
// row with the same major type and core count answers, so swapping two rows can change an answer.
// Tests below also name rows by their place counted from zero: 24 is the quad-core i7, 52 and 56
// are the two 8-core Xeon W rows, and 64 is the 10-core i9.
constexpr ExpectedRow kExpectedRows[] = {
    {2, 1, 1, "Intel Core Solo"},         {2, 1, 2, "Intel Core Duo"},
    {3, 1, 1, "Intel Core 2 Solo"},       {3, 1, 2, "Intel Core 2 Duo"},
    {4, 1, 1, "Single-Core Intel Xeon"},  {4, 1, 2, "Dual-Core Intel Xeon"},
    {4, 2, 1, "Single-Core Intel Xeon"},  {4, 2, 2, "Dual-Core Intel Xeon"},
    {4, 2, 3, "Unknown Intel Xeon"},      {4, 2, 4, "Quad-Core Intel Xeon"},
    {5, 1, 1, "Single-Core Intel Xeon"},  {5, 1, 2, "Dual-Core Intel Xeon"},
    {5, 1, 3, "Unknown Intel Xeon"},      {5, 1, 4, "Quad-Core Intel Xeon"},
    {5, 1, 6, "6-Core Intel Xeon"},       {6, 1, 1, "Intel Core i5"},
    {6, 1, 2, "Dual-Core Intel Core i5"}, {6, 1, 3, "Intel Core i5"},
    {6, 1, 4, "Quad-Core Intel Core i5"}, {6, 1, 6, "6-Core Intel Core i5"},
    {6, 1, 8, "8-Core Intel Core i5"},    {7, 1, 1, "Intel Core i7"},
    {7, 1, 2, "Dual-Core Intel Core i7"}, {7, 1, 3, "Intel Core i7"},
    {7, 1, 4, "Quad-Core Intel Core i7"}, {7, 1, 6, "6-Core Intel Core i7"},
    {7, 1, 8, "8-Core Intel Core i7"},    {9, 1, 1, "Intel Core i3"},
    {9, 1, 2, "Dual-Core Intel Core i3"}, {9, 1, 3, "Intel Core i3"},
    {9, 1, 4, "Quad-Core Intel Core i3"}, {10, 1, 4, "Quad-Core Intel Xeon E5"},
    {10, 1, 6, "6-Core Intel Xeon E5"},   {10, 1, 8, "8-Core Intel Xeon E5"},
    {10, 1, 10, "10-Core Intel Xeon E5"}, {10, 1, 12, "12-Core Intel Xeon E5"},
    {11, 1, 1, "Intel Core M"},           {11, 1, 2, "Dual-Core Intel Core M"},
    {11, 1, 3, "Intel Core M"},           {11, 1, 4, "Quad-Core Intel Core M"},
    {12, 1, 1, "Intel Core m3"},          {12, 1, 2, "Dual-Core Intel Core m3"},
    {12, 1, 3, "Intel Core m3"},          {12, 1, 4, "Quad-Core Intel Core m3"},
    {13, 1, 1, "Intel Core m5"},          {13, 1, 2, "Dual-Core Intel Core m5"},
    {13, 1, 3, "Intel Core m5"},          {13, 1, 4, "Quad-Core Intel Core m5"},
    {14, 1, 1, "Intel Core m7"},          {14, 1, 2, "Dual-Core Intel Core m7"},
    {14, 1, 3, "Intel Core m7"},          {14, 1, 4, "Quad-Core Intel Core m7"},
    {15, 1, 8, "8-Core Intel Xeon W"},    {15, 1, 10, "10-Core Intel Xeon W"},
    {15, 1, 14, "14-Core Intel Xeon W"},  {15, 1, 18, "18-Core Intel Xeon W"},
    {15, 2, 8, "8-Core Intel Xeon W"},    {15, 2, 12, "12-Core Intel Xeon W"},
    {15, 2, 16, "16-Core Intel Xeon W"},  {15, 2, 18, "18-Core Intel Xeon W"},
    {15, 2, 24, "24-Core Intel Xeon W"},  {15, 2, 28, "28-Core Intel Xeon W"},
    {16, 1, 6, "6-Core Intel Core i9"},   {16, 1, 8, "8-Core Intel Core i9"},
    {16, 1, 10, "10-Core Intel Core i9"},
};
// A row added to one table and not to the other stops the build here, so the loop below can index
// both with one counter and not run past either. The closing empty row is not part of the count.
static_assert(std::size(kExpectedRows) == kMajorMinorTypesRowCount);

// Compares the compiled table with the expected rows one by one, then reads the element just past
// the count, which must exist and be all zeros and null pointers.
TEST(ProcessorKindTable, HoldsEveryRowInOrderAndEndsWithAnEmptyRow) {
  std::set<std::tuple<int, int, int>> codes;
  for (size_t i = 0; i < kMajorMinorTypesRowCount; ++i) {
    const auto& row = gMajorMinorTypesTable[i];
    const auto& expected = kExpectedRows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(row.majorType, expected.major);
    EXPECT_EQ(row.minorType, expected.minor);
    EXPECT_EQ(row.numberOfCores, expected.cores);
    // A missing name ends the test at once. Other tests build a std::string from this field, which
    // a null pointer does not allow.
    ASSERT_NE(row.marketingName, nullptr);
    EXPECT_STREQ(row.marketingName, expected.name);
    // Row 64 is the only one with a technical name, and that name is the same text as its
    // marketing name. The other rows must hold null there, which makes a technical lookup fall
    // back to the marketing name.
    if (i == 64) {
      EXPECT_STREQ(row.technicalName, expected.name);
    } else {
      EXPECT_EQ(row.technicalName, nullptr);
    }
    // The insertion reports false for a triple already seen. Two rows with the same three codes
    // would leave it open which of them is the full match.
    EXPECT_TRUE(codes.emplace(row.majorType, row.minorType, row.numberOfCores).second);
  }
  const auto& end = gMajorMinorTypesTable[kMajorMinorTypesRowCount];
  EXPECT_EQ(end.majorType, 0);
  EXPECT_EQ(end.minorType, 0);
  EXPECT_EQ(end.numberOfCores, 0);
  EXPECT_EQ(end.marketingName, nullptr);
  EXPECT_EQ(end.technicalName, nullptr);
}

// A full match wins wherever it stands: 15/1/8 gives row 52 although row 56 has the same major
// type and cores. Without one, the last row sharing those two codes wins: 15/3/8 passes over row
// 52 and gives 56, and 4/3/1 passes over row 4 and gives 6. The core count is never relaxed, so
// 7/1/5 finds nothing, and 0/0/0 must not return the closing empty row.
TEST(ProcessorKindTable, WalkTakesTheFullMatchElseTheLastRowOfLineAndCores) {
  struct Case {
    int major, minor, cores;
    int row;  // -1: none
  } cases[] = {
      {7, 1, 4, 24}, {15, 3, 8, 56}, {15, 1, 8, 52}, {15, 2, 8, 56}, {6, 2, 4, 18},
      {4, 3, 1, 6},  {8, 1, 4, -1},  {7, 1, 5, -1},  {0, 0, 0, -1},  {16, 1, 10, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "/" + std::to_string(c.minor) + "/" +
                 std::to_string(c.cores));
    const MajorMinorTypeEntry* found = FindMajorMinorTypeRow(c.major, c.minor, c.cores);
    // Compares addresses and not names, because names repeat: rows 52 and 56 both read "8-Core
    // Intel Xeon W", so the text could not tell which one was chosen.
    EXPECT_EQ(found, c.row < 0 ? nullptr : &gMajorMinorTypesTable[c.row]);
  }
}

// One lookup on a machine: the answer and what was written to standard output.
struct KindCase {
  const char* name;
  std::string cpuType;  // JSON value; empty: no property
  // Path of the registry entry that carries the property. The cases vary it to show where below
  // the device tree the lookup searches.
  std::string cpuEntry;
  int cores;  // -1: the core count cannot be read
  bool technical;
  const char* expected;  // nullptr: no string
  const char* message;   // nullptr: nothing written
};

// GoogleTest finds this function through the namespace of KindCase and uses it when it describes a
// parameter. Without it, a struct with no print operator is shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// The instantiated tests carry the prefix Machines/, so the plain TESTs further down can use the
// same suite name without clashing with this fixture class.
class CPUKindLookup : public testing::TestWithParam<KindCase> {};

TEST_P(CPUKindLookup, AnswersFromRegistryAndCoreCount) {
  const KindCase& c = GetParam();
  ProcessorMachine machine;
  machine.cpuType = c.cpuType;
  machine.cpuEntry = c.cpuEntry;
  // Drops whatever kernel values the machine starts with, so that a case with -1 cores really has
  // no core count to read. A case with 0 cores still states the value "0".
  machine.kernel.clear();
  if (c.cores >= 0) machine.kernel["machdep.cpu.core_count"] = std::to_string(c.cores);
  UseProfile(machine.Json());

  // Starts after the profile is in place, so that the lines compared below belong to the lookup.
  qvn_test::CapturedLines captured;
  QoStringRef kind = QVN_CopyCPUKind(c.technical);
  if (c.expected == nullptr) {
    EXPECT_EQ(kind, nullptr) << qvn_test::Text(kind);
    QoRelease(kind);
  } else {
    EXPECT_EQ(Take(kind), c.expected);
  }
  std::vector<std::string> expectedOutput;
  if (c.message != nullptr) expectedOutput.push_back(c.message);
  // The message must be on standard output, and the total below must be the same number, so a line
  // sent to another writer fails the case too.
  EXPECT_EQ(captured.of(kQoWriterStdoutText), expectedOutput);
  EXPECT_EQ(captured.lines().size(), expectedOutput.size());
}

constexpr const char* kCpu0 = "IODeviceTree:/cpus/cpu0";
// The property is two bytes, minor type first: "0107" with 4 cores means 7/1/4, row 24. Any length
// other than two writes the message. Three bytes still answer from the first two, while one or
// none gives no string. A value of another type gives no string and no message, even the number
// 263, which is 0x0107. "030F" with 8 cores is 15/3/8 and falls back to row 56. An unreadable core
// count is taken as one, so "0102" becomes 2/1/1, Intel Core Solo.
const KindCase kKindCases[] = {
    {"QuadCoreI7", R"({"hex": "0107"})", kCpu0, 4, false, "Quad-Core Intel Core i7", nullptr},
    {"QuadCoreI7AskedTechnical", R"({"hex": "0107"})", kCpu0, 4, true, "Quad-Core Intel Core i7",
     nullptr},
    {"Row64Technical", R"({"hex": "0110"})", kCpu0, 10, true, "10-Core Intel Core i9", nullptr},
    {"Row64Marketing", R"({"hex": "0110"})", kCpu0, 10, false, "10-Core Intel Core i9", nullptr},
    {"UnlistedMinorTakesLastRowOfLine", R"({"hex": "030F"})", kCpu0, 8, false,
     "8-Core Intel Xeon W", nullptr},
    {"OtherMinorOfI5", R"({"hex": "0206"})", kCpu0, 4, false, "Quad-Core Intel Core i5", nullptr},
    {"UnknownXeonIsAName", R"({"hex": "0204"})", kCpu0, 3, false, "Unknown Intel Xeon", nullptr},
    {"NoLineEight", R"({"hex": "0108"})", kCpu0, 4, false, nullptr, nullptr},
    {"NoFiveCoreI7", R"({"hex": "0107"})", kCpu0, 5, false, nullptr, nullptr},
    {"EndRowNeverMatches", R"({"hex": "0000"})", kCpu0, 0, false, nullptr, nullptr},
    {"CoreCountUnreadableCountsOne", R"({"hex": "0102"})", kCpu0, -1, false, "Intel Core Solo",
     nullptr},
    {"ThreeBytesUseTheFirstTwo", R"({"hex": "0107FF"})", kCpu0, 4, false, "Quad-Core Intel Core i7",
     "cpu-type data length incorrect size, expect 2, received 3"},
    {"OneByte", R"({"hex": "07"})", kCpu0, 4, false, nullptr,
     "cpu-type data length incorrect size, expect 2, received 1"},
    {"EmptyData", R"({"hex": ""})", kCpu0, 4, false, nullptr,
     "cpu-type data length incorrect size, expect 2, received 0"},
    {"StringValue", R"("0107")", kCpu0, 4, false, nullptr, nullptr},
    {"NumberValue", "263", kCpu0, 4, false, nullptr, nullptr},
    {"OnTheCpusEntryItself", R"({"hex": "0107"})", "IODeviceTree:/cpus", 4, false,
     "Quad-Core Intel Core i7", nullptr},
    {"DeepBelowCpus", R"({"hex": "0107"})", "IODeviceTree:/cpus/cluster0/core0", 4, false,
     "Quad-Core Intel Core i7", nullptr},
    {"OutsideCpus", R"({"hex": "0107"})", "IODeviceTree:/memory", 4, false, nullptr, nullptr},
    {"NoRegistry", "", kCpu0, 4, false, nullptr, nullptr},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits only. GoogleTest rejects a duplicate name or one with a space.
INSTANTIATE_TEST_SUITE_P(Machines, CPUKindLookup, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           return std::string(info.param.name);
                         });

// Every row of the table is found through the registry by its own three codes.
TEST(CPUKindLookup, FindsEveryRowByItsCodes) {
  for (size_t i = 0; i < kMajorMinorTypesRowCount; ++i) {
    const auto& row = gMajorMinorTypesTable[i];
    // Four hexadecimal digits and the closing NUL.
    char hex[5];
    // Writes the minor type before the major type, as the registry holds them: row 64, with codes
    // 16/1/10, gives "0110". The core count is not in these bytes and goes in through the kernel
    // value below.
    std::snprintf(hex, sizeof hex, "%02X%02X", row.minorType, row.majorType);
    ProcessorMachine machine;
    machine.cpuType = qvn_test::Hex(hex).dump();
    machine.kernel["machdep.cpu.core_count"] = std::to_string(row.numberOfCores);
    UseProfile(machine.Json());
    SCOPED_TRACE("row " + std::to_string(i));
    // The triples are unique, so each row is its own full match and the fallback to the last row
    // plays no part here.
    EXPECT_EQ(Take(QVN_CopyCPUKind(false)), row.marketingName);
    EXPECT_EQ(Take(QVN_CopyCPUKind(true)),
              row.technicalName ? row.technicalName : row.marketingName);
  }
}

TEST(CPUKindLookup, OnlyTheLowestByteOfTheFlagCounts) {
  ProcessorMachine machine;
  UseProfile(machine.Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(static_cast<QVNBoolean>(256))), "Quad-Core Intel Core i7");
  EXPECT_EQ(Take(QVN_CopyCPUKind(2)), "Quad-Core Intel Core i7");
}

// Takes the property as hexadecimal digits, minor type first, so "0107" with 4 cores is the
// quad-core i7. Only the type and the core count are set. The registry path stays the one
// ProcessorMachine starts with.
ProcessorMachine MachineWith(const std::string& cpuTypeHex, int cores) {
  ProcessorMachine machine;
  machine.cpuType = qvn_test::Hex(cpuTypeHex).dump();
  machine.kernel["machdep.cpu.core_count"] = std::to_string(cores);
  return machine;
}

// A lookup that walks the table leaves the cache holding one lasting string more; a cache hit
// makes only the caller's copy, which the caller releases.
int64_t LastingObjectsAfterLookup(bool technical = false) {
  // The caller's copy is released before the count is taken, so the number returned shows only
  // what outlives the call.
  QoRelease(QVN_CopyCPUKind(technical));
  return QoLiveObjectCount();
}

TEST(CPUKindCache, RepeatedLookupsKeepNothingMoreAndAnswerTheSameName) {
  // A first lookup on another machine, so that whatever the platform sets up on first use is
  // in place before counting.
  UseProfile(MachineWith("0106", 2).Json());
  // Asks about 6/1/2, a different row from the one measured next, so the first counted lookup
  // cannot be answered from this one.
  QoRelease(QVN_CopyCPUKind(false));
  UseProfile(MachineWith("0107", 4).Json());
  // The row's names are constants made once for the process: a lookup keeps nothing counted.
  const int64_t before = QoLiveObjectCount();
  // The first of these lookups is for a machine not asked about before and the second repeats it.
  // Neither may raise the count, and the technical form of the same row may not either.
  EXPECT_EQ(LastingObjectsAfterLookup(), before);
  EXPECT_EQ(LastingObjectsAfterLookup(), before);
  EXPECT_EQ(LastingObjectsAfterLookup(true), before);

  // Two answers are held at once and the first is given up before the second is read, so each call
  // must hand out a reference of its own.
  QoStringRef first = QVN_CopyCPUKind(false);
  QoStringRef second = QVN_CopyCPUKind(false);
  QoRelease(first);
  EXPECT_EQ(Take(second), "Quad-Core Intel Core i7");
}

// Three minor types of major type 15 with 8 cores give the same text by different routes: 3 falls
// back to row 56, 2 matches row 56 fully, and 1 matches row 52. The last step keeps minor type 3
// but asks for 10 cores. Row 53 is the only one with those two codes, so an answer kept for 8
// cores must not be used again.
TEST(CPUKindCache, KeysAreTheCallersCodesNotTheRowsCodes) {
  // Minor 3 matches no row fully; row 56 (minor 2) answers for it and for minor 2 itself.
  UseProfile(MachineWith("030F", 8).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "8-Core Intel Xeon W");
  const int64_t settled = QoLiveObjectCount();
  EXPECT_EQ(LastingObjectsAfterLookup(), settled);
  UseProfile(MachineWith("020F", 8).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "8-Core Intel Xeon W");
  UseProfile(MachineWith("010F", 8).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "8-Core Intel Xeon W");
  UseProfile(MachineWith("030F", 10).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "10-Core Intel Xeon W");
}

// No row has major type 8, so the middle lookup gives null. Going back to 7/1/4 must then give the
// earlier name again and leave the number of live objects unchanged.
TEST(CPUKindCache, AFailedLookupLeavesTheEarlierAnswer) {
  UseProfile(MachineWith("0107", 4).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "Quad-Core Intel Core i7");
  UseProfile(MachineWith("0108", 4).Json());
  EXPECT_EQ(QVN_CopyCPUKind(false), nullptr);
  UseProfile(MachineWith("0107", 4).Json());
  const int64_t settled = QoLiveObjectCount();
  EXPECT_EQ(LastingObjectsAfterLookup(), settled);  // answered from the cache, no walk
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "Quad-Core Intel Core i7");
}

// Goes from row 64, which has a technical name, to row 24, which has none, and back. If the
// technical name of row 64 stayed behind, the second answer would be the 10-core i9 on a quad-core
// i7.
TEST(CPUKindCache, TechnicalNameFollowsTheCurrentRowOnly) {
  UseProfile(MachineWith("0110", 10).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(true)), "10-Core Intel Core i9");
  UseProfile(MachineWith("0107", 4).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(true)), "Quad-Core Intel Core i7");
  UseProfile(MachineWith("0110", 10).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(true)), "10-Core Intel Core i9");
}

// The codes of "0107FF" are those of "0107", so the name alone could come from the earlier lookup.
// The length message shows that the property was read again. Then only the core count changes,
// from 4 to 2, and the name must follow it.
TEST(CPUKindCache, TheRegistryIsReadOnEveryCall) {
  UseProfile(MachineWith("0107", 4).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "Quad-Core Intel Core i7");
  qvn_test::CapturedLines captured;
  UseProfile(MachineWith("0107FF", 4).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "Quad-Core Intel Core i7");
  UseProfile(MachineWith("0107", 2).Json());
  EXPECT_EQ(Take(QVN_CopyCPUKind(false)), "Dual-Core Intel Core i7");
  // One message for the two captured lookups: the three-byte property writes it and the two-byte
  // one writes nothing.
  EXPECT_EQ(captured.of(kQoWriterStdoutText).size(), 1u);
}

}  // namespace

namespace {

// A machine that states its processor's own name: where the table has no row, that name is
// the kind; where a row matches, the row's kind stands.
TEST(CPUKindName, TheMachinesNameWhereTheTableHasNoRow) {
  struct NameCase {
    const char* what;
    const char* cpu_type;  // JSON of "cpu-type" on cpu0; nullptr: none
    const char* cores;
    const char* name_json;  // JSON of "processor-name"; nullptr: none
    const char* kind;       // "<null>": no kind
  };
  // The second case has major type 5 with 8 cores. That type has rows for 1, 2, 3, 4 and 6 cores,
  // so the table gives nothing and the machine's own name is used. In the third case row 24
  // matches and the stated name is ignored. An empty name, or one given as data instead of a
  // string, counts as no name.
  const NameCase cases[] = {
      {"no cpu-type", nullptr, "24", R"("AMD EPYC 7451")", "AMD EPYC 7451"},
      {"no row for the cores", R"({"hex": "0105"})", "8", R"("Intel Xeon X7550")",
       "Intel Xeon X7550"},
      {"a row matches", R"({"hex": "0107"})", "4", R"("Intel Core i7-7700")",
       "Quad-Core Intel Core i7"},
      {"no name either", nullptr, "4", nullptr, "<null>"},
      {"an empty name", nullptr, "4", R"("")", "<null>"},
      {"a name that is not a string", nullptr, "4", R"({"hex": "414D44"})", "<null>"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    qvn_test::Profile profile;
    // The cpu0 entry is made with no properties first, so it exists even in the cases that add
    // neither a type nor a name.
    profile.Kernel("machdep.cpu.core_count", qvn_test::JsonText(c.cores))
        .Properties("IODeviceTree:/cpus/cpu0", qvn_test::Json::object());
    if (c.cpu_type != nullptr) {
      profile.Property("IODeviceTree:/cpus/cpu0", "cpu-type", qvn_test::JsonText(c.cpu_type));
    }
    if (c.name_json != nullptr) {
      profile.Property("IODeviceTree:/cpus/cpu0", "processor-name",
                       qvn_test::JsonText(c.name_json));
    }
    profile.Use();
    EXPECT_EQ(Take(QVN_CopyCPUKind(false)), c.kind);
    // The technical form must agree. The machine's name has no second form, and the one row
    // matched here, row 24, has no technical name.
    EXPECT_EQ(Take(QVN_CopyCPUKind(true)), c.kind);
  }
}

}  // namespace
