// SPDX-License-Identifier: MIT
// A registry path costs memory in its own length: its ancestors are kept as views of it, not
// as copies, so one deep path with long names loads in memory linear in the profile.
#include <string>

#include <gtest/gtest.h>

#include "platform/machine_test_support.h"
#include "qo/qo.h"
#include "support/heap_count.h"

namespace {

using qvn_test::HeapInUse;
using qvn_test::kHeapCounted;

TEST(MachineProfileDeepPath, AncestorsCostNoCopiesOfThePath) {
  const std::string name(32 * 1024, 'n');
  std::string path = "IODeviceTree:/";
  std::string first_level;
  for (int level = 0; level < 63; ++level) {
    path += (level == 0 ? "" : "/") + name + std::to_string(level);
    if (level == 0) first_level = path;
  }
  const std::string json = R"({"registry": {")" + path + R"(": {"model": "Tiv"}}})";
  const size_t before = HeapInUse();
  ASSERT_EQ(machine_test::LoadProfile(json), "");
  const size_t kept = HeapInUse() - before;
  if (kHeapCounted) {
    EXPECT_LE(kept, 8 * json.size())
        << kept << " bytes kept for a " << json.size() << "-byte profile";
  }
  QoRegistryEntryRef ancestor = QoRegistryEntryFromPath(first_level.c_str());
  EXPECT_NE(ancestor, nullptr) << "an ancestor of a listed path exists";
  QoRegistryEntryRelease(ancestor);
  QoRegistryEntryRef deepest = QoRegistryEntryFromPath(path.c_str());
  QoStringRef key = QoStringMakeConstant("model");
  QoTypeRef model = QoRegistryEntryCopyProperty(deepest, key);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(QoStringGetUTF8(static_cast<QoStringRef>(model)), "Tiv");
  QoRelease(model);
  QoRegistryEntryRelease(deepest);
  QoSetupUseHostMachine(nullptr);
}

}  // namespace
