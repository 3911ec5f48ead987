// SPDX-License-Identifier: MIT
// Platform features: the feature word, the debug override with its two lines, and the model
// prefixes that stand for built-in memory.
#include <gtest/gtest.h>

#include "identity/machine.h"
#include "quorvane.h"

namespace {

using identity_test::Hex;
using identity_test::json;
using identity_test::Use;

// One row of the tables below. The two JSON fields and the model describe the machine, mask is the
// argument of the call and expected its answer. Null leaves the registry key out, while Hex("")
// puts the key in with data of no bytes. For an override that decides the case: an absent key
// leaves the word and the model in charge, an empty one replaces both.
struct FeatureCase {
  const char* what;
  json featureWord;   // null: no "platform-feature"
  json override;      // null: no "DebugPlatformFeatureOverrideKey"
  const char* model;  // nullptr: no model identifier
  uint32_t mask;
  bool expected;
};

// Both registry nodes are made even when they stay empty, so a machine without a word or an
// override lacks just that key. The fields what, mask and expected are not read here, which lets
// other tests pass fillers for them.
json MachineWith(const FeatureCase& c) {
  json machine{
      {"registry", {{"IOService:/", json::object()}, {"IODeviceTree:/options", json::object()}}}};
  if (!c.featureWord.is_null())
    machine["registry"]["IOService:/"]["platform-feature"] = c.featureWord;
  if (!c.override.is_null()) {
    machine["registry"]["IODeviceTree:/options"]["DebugPlatformFeatureOverrideKey"] = c.override;
  }
  if (c.model != nullptr) machine["kernel"] = {{"6.2", c.model}};
  return machine;
}

TEST(PlatformFeature, FeatureWordAndModelPrefixes) {
  // The word's bytes count from the lowest up, and all bits of the mask must be set: "0001" is
  // 0x0100 and meets mask 256, while 0x04 against mask 6 leaves 4 and fails. Bytes after the
  // fourth change nothing. A fitting model prefix answers for mask 2 even when the word lacks that
  // bit, but not for mask 4 or 6. Mask 0 asks for no bit, so it holds on a machine without facts.
  const FeatureCase cases[] = {
      {"mask 0", nullptr, nullptr, nullptr, 0, true},
      {"bit 2 set, no model needed", Hex("0200000000000000"), nullptr, nullptr, 2, true},
      {"bits 2 and 4 set", Hex("0600000000000000"), nullptr, nullptr, 6, true},
      {"only bit 4 of 6", Hex("0400000000000000"), nullptr, nullptr, 6, false},
      {"short data", Hex("02"), nullptr, nullptr, 2, true},
      {"second byte", Hex("0001"), nullptr, nullptr, 256, true},
      {"empty data", Hex(""), nullptr, nullptr, 1, false},
      {"upper half only, mask 1", Hex("00000000ffffffff"), nullptr, nullptr, 1, false},
      {"upper half only, top bit", Hex("00000000ffffffff"), nullptr, nullptr, 0x80000000u, false},
      {"upper half only, mask 0", Hex("00000000ffffffff"), nullptr, nullptr, 0, true},
      {"bytes past eight", Hex("0000000000000000ff"), nullptr, nullptr, 0xff, false},
      {"word as string", "2", nullptr, nullptr, 2, false},
      {"word as number", 2, nullptr, nullptr, 2, false},
      {"TivSlate, no word", nullptr, nullptr, "TivSlate7,2", 2, true},
      {"TivSlate, mask 6", nullptr, nullptr, "TivSlate7,2", 6, false},
      {"TivSlate, mask 4", nullptr, nullptr, "TivSlate7,2", 4, false},
      {"TivSlate, bit 4 only", Hex("04"), nullptr, "TivSlate7,2", 2, true},
      {"TivForge10,", nullptr, nullptr, "TivForge10,1", 2, true},
      {"TivForge9", nullptr, nullptr, "TivForge9,1", 2, false},
      {"TivForge1,0", nullptr, nullptr, "TivForge1,0", 2, false},
      {"TivForge100", nullptr, nullptr, "TivForge100,1", 2, true},
      {"prefix case", nullptr, nullptr, "tivslate7,2", 2, false},
      {"prefix inside", nullptr, nullptr, "XTivSlate7,2", 2, false},
      {"model unreadable", nullptr, nullptr, nullptr, 2, false},
  };
  for (const FeatureCase& c : cases) {
    Use(MachineWith(c));
    qvn_test::CapturedLines lines;
    EXPECT_EQ(QVN_IsPlatformFeatureEnabled(c.mask), c.expected) << c.what;
    // No row here sets an override, so the call must write nothing. The capture is new in each
    // round and holds the lines of this one call.
    EXPECT_TRUE(lines.lines().empty()) << c.what;
  }
}

TEST(PlatformFeature, OverrideReplacesWordAndModelRule) {
  // With an override present, neither word nor model is consulted: value 0 gives false for mask 2
  // although the word has that bit and the model is a TivSlate. An override of no bytes still
  // counts as set and reads as 0. The fifth byte is ignored, so "00000000ff" fails mask 0xff.
  const FeatureCase cases[] = {
      {"value 0, mask 0", nullptr, Hex("00000000"), nullptr, 0, true},
      {"value 0, mask 2 on TivSlate", Hex("0200000000000000"), Hex("00000000"), "TivSlate7,2", 2,
       false},
      {"value 0, mask 1", nullptr, Hex("00000000"), nullptr, 1, false},
      {"one byte 2", nullptr, Hex("02"), nullptr, 2, true},
      {"one byte 2, mask 6", nullptr, Hex("02"), nullptr, 6, false},
      {"bytes 0, 1: mask 256", nullptr, Hex("0001"), nullptr, 256, true},
      {"bytes 0, 1: mask 1", nullptr, Hex("0001"), nullptr, 1, false},
      {"empty override", Hex("02"), Hex(""), "TivSlate7,2", 2, false},
      {"only four bytes count", nullptr, Hex("00000000ff"), nullptr, 0xff, false},
      {"all bits", nullptr, Hex("ffffffff"), nullptr, 0xffffffffu, true},
  };
  for (const FeatureCase& c : cases) {
    Use(MachineWith(c));
    qvn_test::CapturedLines lines;
    EXPECT_EQ(QVN_IsPlatformFeatureEnabled(c.mask), c.expected) << c.what;
    const auto written = lines.lines();
    // This has to stop the test on a wrong count, because the checks after it index both entries.
    ASSERT_EQ(written.size(), 2u) << c.what;
    EXPECT_EQ(written[0].first, kQoWriterStderrDescription) << c.what;
    EXPECT_EQ(written[1].first, kQoWriterSystemLog) << c.what;
    // The logged digit is the answer for this mask, not the override's value: override 2 asked
    // with mask 6 logs 0.
    EXPECT_EQ(written[1].second, std::string("OVERRIDE IS SET, Override Exists and is set to: ") +
                                     (c.expected ? "1" : "0"))
        << c.what;
  }
}

// The description on standard error is the platform's own description of the override data,
// its length and bytes and no heap address, written again on every call.
TEST(PlatformFeature, OverrideDescriptionIsThatOfTheData) {
  Use(MachineWith({"", nullptr, Hex("0201"), nullptr, 2, true}));
  const uint8_t bytes[] = {0x02, 0x01};
  QoDataRef data = QoDataCreate(bytes, sizeof bytes);
  const std::string description = qvn_test::Take(QoCopyDescription(data));
  QoRelease(data);
  EXPECT_EQ(description, "<QoData>{length = 2, bytes = 0x0201}");
  qvn_test::CapturedLines lines;
  QVN_IsPlatformFeatureEnabled(2);
  QVN_IsPlatformFeatureEnabled(2);
  // Filtering by writer leaves out the system log lines, so two calls give two entries here and
  // not four.
  const std::vector<std::string> written = lines.of(kQoWriterStderrDescription);
  ASSERT_EQ(written.size(), 2u);
  for (const std::string& line : written) {
    EXPECT_EQ(line, description);
  }
}

TEST(PlatformFeature, OverrideOfAnotherKindIsIgnored) {
  for (const json& override : {json("02000000"), json(2), json(true)}) {
    // The word has bit 4 and not bit 2, so the answers show which source was used. If the number 2
    // were taken as an override, mask 4 would fail and mask 2 would hold.
    Use(MachineWith({"", Hex("0400000000000000"), override, nullptr, 4, true}));
    qvn_test::CapturedLines lines;
    EXPECT_TRUE(QVN_IsPlatformFeatureEnabled(4)) << override.dump();
    EXPECT_FALSE(QVN_IsPlatformFeatureEnabled(2)) << override.dump();
    EXPECT_TRUE(lines.lines().empty());
  }
}

struct UpgradableCase {
  json featureWord;
  json override;
  const char* model;
  bool upgradable;
};

TEST(PlatformFeature, MemoryUpgradableIsTheNegationOfFeatureTwo) {
  // The fourth row shows the override beating the model prefix: 0 clears feature 2 on a TivSlate,
  // so its memory counts as upgradable.
  const UpgradableCase cases[] = {
      {nullptr, nullptr, "TivForge9,1", true},
      {nullptr, nullptr, "TivSlate7,2", false},
      {Hex("0200000000000000"), nullptr, "TivForge9,1", false},
      {nullptr, Hex("00000000"), "TivSlate7,2", true},
      {nullptr, Hex("02"), "TivForge9,1", false},
  };
  for (const UpgradableCase& c : cases) {
    Use(MachineWith({"", c.featureWord, c.override, c.model, 2, false}));
    // Both calls are compared with exactly 1 or 0, so another non-zero value for true would fail.
    EXPECT_EQ(QVN_PhysicalMemoryIsUpgradable(), c.upgradable ? 1 : 0) << c.model;
    EXPECT_EQ(QVN_IsPlatformFeatureEnabled(2), c.upgradable ? 0 : 1) << c.model;
  }
}

}  // namespace
