// SPDX-License-Identifier: MIT
// Machine profiles for the memory tests: the memory size kernel variable, the processor family
// and the properties of the device tree's memory entry, and a bundle without translations so
// every text comes from the default formats.
#ifndef QVN_TESTS_MEMORY_MEMORY_MACHINE_H
#define QVN_TESTS_MEMORY_MEMORY_MACHINE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/fixtures.h"
#include "support/profile_builder.h"

namespace qvn_memory_test {

inline constexpr uint64_t kEightGiB = uint64_t{8} << 30;
// A processor family that states module speeds.
inline constexpr const char* kPlainFamily = "1";
// No memory entry in the registry at all.
inline constexpr const char* kNoMemoryEntry = nullptr;

// `family` and `memory_size` are JSON values (or kernel members left out when empty);
// `memory_entry` is the JSON object body of "IODeviceTree:/memory".
inline std::string MemoryMachine(const char* memory_entry, const std::string& family = kPlainFamily,
                                 const std::string& memory_size = std::to_string(kEightGiB)) {
  qvn_test::Profile profile;
  profile.Member("kernel", qvn_test::Json::object());
  if (!memory_size.empty()) profile.Kernel("6.24", qvn_test::JsonText(memory_size));
  if (!family.empty()) profile.Kernel("hw.cpufamily", qvn_test::JsonText(family));
  if (memory_entry != nullptr) {
    profile.Properties("IODeviceTree:/memory", qvn_test::JsonMembers(memory_entry));
  }
  return profile.Text();
}

// English formats from their defaults, English numbers.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QoSetupSetCurrentLocale("en_US");
    QoSetupSetPreferredLanguages("en");
    bundle_ = std::make_unique<qvn_test::TempBundle>();
    bundle_->Register();
  }
  void TearDown() override { QoSetupFailDecimalStep(kQoDecimalStepNone); }

  std::unique_ptr<qvn_test::TempBundle> bundle_;
};

}  // namespace qvn_memory_test

#endif
