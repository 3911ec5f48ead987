// SPDX-License-Identifier: MIT
// The memory line with the module type: the type list, the banks of "reg" (unless the layout
// architecture says otherwise), the slot names with the BUILT-IN rule, and outside bytes that
// are short, partial or not UTF-8.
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

class MemorySlotType : public MemoryTest {};

constexpr const char* kSpeeds = R"("dimm-speeds": {"strings": ["1600 MHz", "1600 MHz"]})";
constexpr const char* kPlainSlots =
    R"("slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["DIMM0/BANK 0", "DIMM0/BANK 1"]}]})";
constexpr const char* kBuiltInSlots =
    R"("slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["Bank 0/BUILT-IN", "Bank 1/DIMM0"]}]})";

struct TypeCase {
  const char* slot_names;  // a "slot-names" member, or "" for none
  const char* others;      // further members of the memory entry
  const char* line;
};

const TypeCase kTypeCases[] = {
    // Bank of the first nonzero record of "reg".
    {kPlainSlots,
     R"("dimm-types": {"strings": ["DDR3", "DDR3"]}, "reg": {"hex": "00000080 00000000 00000000 00000000"})",
     "8 GB 1600 MHz DDR3"},
    {kPlainSlots,
     R"("dimm-types": {"strings": ["", "DDR3 ECC"]}, "reg": {"hex": "00000000 00000000 00000001 00000000"})",
     "8 GB 1600 MHz DDR3 ECC"},
    {kPlainSlots,
     R"("dimm-types": {"strings": ["DDR4"]}, "reg": {"hex": "0000000000000000 0100000000000000"})",
     "8 GB 1600 MHz "},
    {kPlainSlots,
     R"("dimm-types": {"strings": ["DDR4"]}, "reg": {"hex": "0000000000000000 0000000000000000 0000000000000001"})",
     "8 GB 1600 MHz"},
    {kPlainSlots, R"("reg": {"hex": "0000000100000000"})", "8 GB 1600 MHz"},
    // An all-zero layout architecture leaves "reg" in charge.
    {kPlainSlots,
     R"("ram-layout-architecture": {"hex": "00000000"}, "dimm-types": {"strings": ["", "DDR3 ECC"]}, "reg": {"hex": "0000000000000000 0000000000000001"})",
     "8 GB 1600 MHz DDR3 ECC"},
    // A nonzero layout architecture: "reg" is not consulted.
    {kPlainSlots,
     R"("ram-layout-architecture": {"hex": "01000000"}, "dimm-types": {"strings": ["", "LPDDR3"]}, "reg": {"hex": "0000000100000000"})",
     "8 GB 1600 MHz LPDDR3"},
    {kPlainSlots,
     R"("ram-layout-architecture": {"hex": "00000000 01"}, "dimm-types": {"strings": ["DDR4", "DDR3"]}, "reg": {"hex": "0000000000000000 0000000000000001"})",
     "8 GB 1600 MHz DDR3"},
    // Slot names.
    {kBuiltInSlots, R"("dimm-types": {"strings": ["DDR2 SDRAM", "DDR2 SDRAM"]})",
     "8 GB 1600 MHz DDR2 SDRAM"},
    {kBuiltInSlots, R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})", "8 GB 1600 MHz DDR3"},
    {kPlainSlots, R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})", "8 GB 1600 MHz LPDDR2"},
    {kPlainSlots, R"("dimm-types": {"strings": ["DDR4", "DDR4"]})", "8 GB 1600 MHz DDR4"},
    {kPlainSlots,
     R"("reg": {"hex": "00000000 00000000 00000000 00000000"}, "dimm-types": {"strings": ["DDR4", "DDR4"]})",
     "8 GB 1600 MHz DDR4"},
    {kPlainSlots, R"("dimm-types": {"strings": ["", "DDR4"]})", "8 GB 1600 MHz DDR4"},
    {kPlainSlots, "", "8 GB 1600 MHz"},
    {kPlainSlots, R"("dimm-types": {"hex": "0000"})", "8 GB 1600 MHz "},
    {kBuiltInSlots, R"("dimm-types": {"strings": ["LPDDR3", "", ""]})", "8 GB 1600 MHz "},
    {kPlainSlots, R"("dimm-types": {"parts": [{"strings": ["DDR3"]}, {"text": "DDR3"}]})",
     "8 GB 1600 MHz DDR3"},
    {kPlainSlots, R"("dimm-types": {"hex": ""})", "8 GB 1600 MHz"},
    {"", R"("dimm-types": {"strings": ["DDR3", "DDR3"]})", "8 GB 1600 MHz DDR3"},
    // The BUILT-IN test is on the end of the first slot name only, and case-sensitive.
    {R"("slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["DIMM0", "Bank 1/BUILT-IN"]}]})",
     R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})", "8 GB 1600 MHz LPDDR2"},
    {R"("slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["Bank 0/built-in"]}]})",
     R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})", "8 GB 1600 MHz LPDDR2"},
};

TEST_F(MemorySlotType, TypeLinesForTheRegistrysMemoryProperties) {
  for (const TypeCase& c : kTypeCases) {
    std::string entry = kSpeeds;
    if (*c.slot_names) entry += std::string(", ") + c.slot_names;
    if (*c.others) entry += std::string(", ") + c.others;
    qvn_test::UseProfile(MemoryMachine(entry.c_str()));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), c.line) << entry;
  }
}

// A built-in first slot with a single counted type shows that type: it is the only one the
// machine states.
TEST_F(MemorySlotType, ABuiltInFirstSlotWithOneTypeShowsThatType) {
  const std::string entry =
      std::string(kSpeeds) + ", " + kBuiltInSlots + R"(, "dimm-types": {"strings": ["LPDDR3"]})";
  qvn_test::UseProfile(MemoryMachine(entry.c_str()));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), "8 GB 1600 MHz LPDDR3");
}

// Bytes that are not valid UTF-8, too short or not byte data count as absent; a partial
// record at the end of "reg" is not looked at.
TEST_F(MemorySlotType, MalformedPropertiesCountAsAbsent) {
  const TypeCase cases[] = {
      {kPlainSlots, R"("dimm-types": {"hex": "4444 FF 00"})", "8 GB 1600 MHz"},
      {kPlainSlots, R"("dimm-types": {"hex": "C3 00"})", "8 GB 1600 MHz"},
      // An overlong zero byte must not split the list; an encoded surrogate is no text either.
      {kPlainSlots, R"("dimm-types": {"hex": "44445233 C080 44445234 00"})", "8 GB 1600 MHz"},
      {kPlainSlots, R"("dimm-types": {"hex": "44445233 EDA080 00"})", "8 GB 1600 MHz"},
      {kPlainSlots, R"("dimm-types": "DDR3")", "8 GB 1600 MHz"},
      {kPlainSlots, R"("dimm-types": {"strings": ["DDR3"]}, "reg": 1)", "8 GB 1600 MHz DDR3"},
      {R"("slot-names": {"parts": [{"hex": "00000000"}, {"text": "Bank 0/BUILT-IN"}, {"hex": "FF00"}]})",
       R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})", "8 GB 1600 MHz LPDDR2"},
      {R"("slot-names": {"hex": "000000"})", R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})",
       "8 GB 1600 MHz LPDDR2"},
      {R"("slot-names": {"hex": "00000000"})", R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})",
       "8 GB 1600 MHz LPDDR2"},
      {R"("slot-names": "Bank 0/BUILT-IN")", R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]})",
       "8 GB 1600 MHz LPDDR2"},
      {kPlainSlots,
       R"("ram-layout-architecture": {"hex": "010000"}, "dimm-types": {"strings": ["", "DDR3 ECC"]}, "reg": {"hex": "0000000000000000 0000000000000001"})",
       "8 GB 1600 MHz DDR3 ECC"},
      {kPlainSlots,
       R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]}, "reg": {"hex": "0000000000000000 01"})",
       "8 GB 1600 MHz LPDDR2"},
      {kPlainSlots,
       R"("dimm-types": {"strings": ["LPDDR2", "DDR3"]}, "reg": {"hex": "0000000000000000 0000000000000001"}, "ram-layout-architecture": "1")",
       "8 GB 1600 MHz DDR3"},
  };
  for (const TypeCase& c : cases) {
    std::string entry = std::string(kSpeeds) + ", " + c.slot_names;
    if (*c.others) entry += std::string(", ") + c.others;
    qvn_test::UseProfile(MemoryMachine(entry.c_str()));
    EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), c.line) << entry;
  }
}

TEST_F(MemorySlotType, OnTheFamiliesWithoutSpeedTheTypeFollowsTheSize) {
  const std::string entry =
      std::string(kSpeeds) + ", " + kPlainSlots +
      R"(, "dimm-types": {"strings": ["DDR3", "DDR3"]}, "reg": {"hex": "0000008000000000"})";
  qvn_test::UseProfile(MemoryMachine(entry.c_str(), "3471054153"));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), "8 GB DDR3");
}

// Without the memory entry neither speed nor type can be had: the line is the size text.
TEST_F(MemorySlotType, WithoutTheMemoryEntryTheLineIsTheSizeText) {
  qvn_test::UseProfile(MemoryMachine(kNoMemoryEntry));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), "8 GB");
}

TEST_F(MemorySlotType, WithoutTheBundleTheTypeLineStartsWithTheTableName) {
  qvn_test::UseNoBundle();
  const std::string entry =
      std::string(kSpeeds) + R"(, "dimm-types": {"strings": ["DDR3", "DDR3"]})";
  qvn_test::UseProfile(MemoryMachine(entry.c_str()));
  EXPECT_EQ(Take(QVN_CopyCurrentRAMDescriptionWithType()), "Quorvane 1600 MHz DDR3");
}

TEST_F(MemorySlotType, TheTypeLineIsANewStringAndNothingLeaks) {
  const std::string entry =
      std::string(kSpeeds) + ", " + kBuiltInSlots +
      R"(, "dimm-types": {"strings": ["LPDDR2", "DDR3"]}, "reg": {"hex": "00"})";
  qvn_test::UseProfile(MemoryMachine(entry.c_str()));
  QoRelease(QVN_CopyCurrentRAMDescriptionWithType());  // whatever the platform keeps is made now
  const int64_t live_before = QoLiveObjectCount();
  QoStringRef line = QVN_CopyCurrentRAMDescriptionWithType();
  EXPECT_EQ(QoLiveObjectCount(), live_before + 1);
  EXPECT_EQ(Take(line), "8 GB 1600 MHz DDR3");
  EXPECT_EQ(QoLiveObjectCount(), live_before);
  // No size text, no line.
  QoSetupFailDecimalStep(kQoDecimalStepLocale);
  EXPECT_EQ(QVN_CopyCurrentRAMDescriptionWithType(), nullptr);
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  EXPECT_EQ(QoLiveObjectCount(), live_before);
}

}  // namespace
