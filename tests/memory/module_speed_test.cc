// SPDX-License-Identifier: MIT
// The memory line with the module speed read from "dimm-speeds": the text test, the text and
// hex forms, the split at "," and the choice of the longest entry.
#include <gtest/gtest.h>

#include <string>

#include "memory/memory_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_memory_test::kNoMemoryEntry;
using qvn_memory_test::MemoryMachine;
using qvn_memory_test::MemoryTest;
using qvn_test::Take;

class MemoryModuleSpeed : public MemoryTest {};

struct SpeedCase {
  const char* dimm_speeds;  // JSON byte-data value
  const char* line;
};

const SpeedCase kSpeedCases[] = {
    {R"({"strings": ["1600 MHz", "1600 MHz"]})", "8 GB 1600 MHz"},
    {R"({"parts": [{"strings": ["1333 MHz"]}, {"hex": "00"}, {"strings": ["1333 MHz"]}]})",
     "8 GB 1333 MHz"},
    {R"({"parts": [{"hex": "0000"}, {"strings": ["1600 MHz"]}]})", "8 GB 1600 MHz"},
    {R"({"strings": ["0 MHz", "1067 MHz", "0 MHz", "1067 MHz"]})", "8 GB 1067 MHz"},
    {R"({"strings": ["800 MHz", "1066 MHz"]})", "8 GB 1066 MHz"},
    {R"({"strings": ["667 MHz", "800 MHz"]})", "8 GB 667 MHz"},
    {R"({"strings": ["0 MHz", "0 MHz"]})", "8 GB"},
    {R"({"parts": [{"strings": ["0 MHz"]}, {"hex": "00"}]})", "8 GB "},
    {R"({"text": "1600 MHz"})", "8 GB 1600 MHz"},
    {R"({"strings": ["1,600 MHz"]})", "8 GB 600 MHz"},
    {R"({"strings": ["0 mhz"]})", "8 GB 0 mhz"},
    {R"({"parts": [{"text": "1600 MHz"}, {"hex": "01"}]})", "8 GB 0x31363030204d487a01"},
    {R"({"hex": "40060000"})", "8 GB 0x40060000"},
    {R"({"hex": "41"})", "8 GB 0x41"},
    {R"({"hex": ""})", "8 GB 0x"},
    {R"({"hex": "00000000"})", "8 GB 0x00000000"},
    {R"({"hex": "E9E9 616263 00"})", "8 GB 0xe9e961626300"},
    {R"({"hex": "E9 61626364 00"})", "8 GB \u00e9abcd"},
    // 0x7F and 0xFF are neither printable nor high: the scan stops.
    {R"({"hex": "31363030 7F 00"})", "8 GB 0x313630307f00"},
    {R"({"hex": "31363030 FF 00"})", "8 GB 0x31363030ff00"},
    // One high byte per four printable ones is still text; one more is not.
    {R"({"hex": "E9 E9 6162636465666768 00"})", "8 GB \u00e9\u00e9abcdefgh"},
    {R"({"hex": "E9 E9 E9 6162636465666768 00"})", "8 GB 0xe9e9e9616263646566676800"},
    // Long data is read eight bytes at a time: a control byte, 0x7F and a high byte inside a
    // run of printable bytes and zeros are examined as one by one.
    {R"({"hex": "3136303020 4D487A 1F 3136303020 4D487A 00"})",
     "8 GB 0x31363030204d487a1f31363030204d487a00"},
    {R"({"hex": "3136303020 4D487A 00 31 7F 36303020 4D487A 00"})",
     "8 GB 0x31363030204d487a00317f363030204d487a00"},
    {R"({"hex": "7E2020207E202020 7E20202020207E7E 00"})", "8 GB ~   ~   ~     ~~"},
    {R"({"hex": "3136303020 4D487A 00 3136 E9 3030 20 4D487A 00"})", "8 GB 16\u00e900 MHz"},
};

TEST_F(MemoryModuleSpeed, SpeedLinesForEveryKindOfDimmSpeedsBytes) {
  for (const SpeedCase& c : kSpeedCases) {
    const std::string entry = std::string("\"dimm-speeds\": ") + c.dimm_speeds;
    qvn_test::UseProfile(MemoryMachine(entry.c_str()));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), c.line) << c.dimm_speeds;
  }
}

// The first nonzero byte after a run of zero bytes starts a string and is examined like any
// other: a control byte there stops the scan, and a high byte there is counted.
TEST_F(MemoryModuleSpeed, TheFirstByteAfterAZeroRunIsExaminedAndCounted) {
  const SpeedCase cases[] = {
      {R"({"hex": "00 01 31363030 00"})",
       "8 GB 0x000131363030"
       "00"},
      {R"({"hex": "31363030 00 00 01 00"})", "8 GB 0x3136303000000100"},
      {R"({"hex": "00 00 E9 616263 00"})", "8 GB 0x0000e961626300"},
      // Text either way; the leading zero makes an empty first entry, which the longer one beats.
      {R"({"hex": "00 E9 61626364 00"})", "8 GB \u00e9abcd"},
  };
  for (const SpeedCase& c : cases) {
    const std::string entry = std::string("\"dimm-speeds\": ") + c.dimm_speeds;
    qvn_test::UseProfile(MemoryMachine(entry.c_str()));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), c.line) << c.dimm_speeds;
  }
}

// Bytes from 0x80 to 0xFE become the characters U+0080 to U+00FE (Latin-1), not UTF-8.
TEST_F(MemoryModuleSpeed, HighBytesBecomeTheCharactersOfTheirCodePoints) {
  qvn_test::UseProfile(
      MemoryMachine(R"("dimm-speeds": {"hex": "FE 80 6162636465666768696A6B6C 00"})"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB \u00fe\u0080abcdefghijkl");
  // A valid UTF-8 sequence is not decoded: its two bytes are two characters.
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"hex": "C3A9 6162636465666768 00"})"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB \u00c3\u00a9abcdefgh");
}

TEST_F(MemoryModuleSpeed, NoSpeedOnTheThreeFamiliesOrWhenTheFamilyIsUnknown) {
  for (const char* family : {"3471054153", "2009171118", "3983988906", "{\"error\": 2}", ""}) {
    qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1600 MHz"]})", family));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB") << family;
  }
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1600 MHz"]})", "3471054152"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB 1600 MHz");
}

TEST_F(MemoryModuleSpeed, NoSpeedWithoutTheEntryOrWithoutByteData) {
  const char* entries[] = {
      kNoMemoryEntry,
      "",
      R"("dimm-speeds": 1600)",
      R"("dimm-speeds": "1600 MHz")",
      R"("dimm-types": {"strings": ["DDR3"]})",
  };
  for (const char* entry : entries) {
    qvn_test::UseProfile(MemoryMachine(entry));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB") << (entry ? entry : "no entry");
  }
}

TEST_F(MemoryModuleSpeed, WithoutTheBundleTheLineStartsWithTheTableName) {
  qvn_test::UseNoBundle();
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1600 MHz", "1600 MHz"]})"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "Quorvane 1600 MHz");
}

TEST_F(MemoryModuleSpeed, TheSizeFollowsTheKernelsMemorySize) {
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1333 MHz"]})",
                                     qvn_memory_test::kPlainFamily, "{\"error\": 2}"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "0 MB 1333 MHz");
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1333 MHz"]})",
                                     qvn_memory_test::kPlainFamily, "1610612736"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "1.5 GB 1333 MHz");
}

// Without a size text there is no line: the speed alone would read as the memory size.
TEST_F(MemoryModuleSpeed, NoSizeTextGivesNoLineAndLeaksNothing) {
  qvn_test::UseProfile(MemoryMachine(R"("dimm-speeds": {"strings": ["1600 MHz"]})"));
  QoRelease(QVN_CopyCurrentRAMDescription());  // whatever the platform keeps is made now
  const int64_t live_before = QoLiveObjectCount();
  QoSetupFailDecimalStep(kQoDecimalStepText);
  EXPECT_EQ(QVN_CopyCurrentRAMDescription(), nullptr);
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  EXPECT_EQ(QoLiveObjectCount(), live_before);
}

TEST_F(MemoryModuleSpeed, LargeDimmSpeedsDataIsReadWithinItsLength) {
  // 4096 slots of "1600 MHz" and one longer entry at the very end.
  std::string strings;
  for (int i = 0; i < 4096; ++i) strings += "\"1600 MHz\", ";
  strings += "\"2133 MHz DDR\"";
  const std::string entry = "\"dimm-speeds\": {\"strings\": [" + strings + "]}";
  qvn_test::UseProfile(MemoryMachine(entry.c_str()));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescription()), "8 GB 2133 MHz DDR");
}

}  // namespace
