// SPDX-License-Identifier: MIT
// Set-up calls keep nothing for good: a service that reloads its profile, re-chooses the host
// or changes languages and locale for months stays the same size. Each set-up call here is
// made many times (with a read after each, as a service would make), and the heap in use may
// grow by about a byte a call at most: a million calls, a megabyte.
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fixtures.h"
#include "support/heap_count.h"

namespace {

using qvn_test::HeapInUse;
using qvn_test::kHeapCounted;

constexpr int kCalls = 20000;
constexpr size_t kAllowedGrowth = kCalls * 2 + 16 * 1024;

std::string SampleProfile() {
  std::ifstream file(std::string(QVN_TEST_SOURCE_DIR) + "/profiles/tiv-forge-tower.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct SetUpCase {
  const char* name;
  std::function<void(int call)> set_up;
};

class SetUpGrowth : public ::testing::TestWithParam<SetUpCase> {
 protected:
  void TearDown() override {
    QoSetupUseHostMachine(nullptr);
    QoSetupSetPreferredLanguages(nullptr);
    QoSetupSetCurrentLocale(nullptr);
  }
};

TEST_P(SetUpGrowth, ManyCallsKeepTheHeapFlat) {
  if (!kHeapCounted) GTEST_SKIP() << "no heap count under this sanitizer";
  qvn_test::UseShippedBundle();
  auto call = [&](int index) {
    GetParam().set_up(index);
    qvn_test::Take(QVN_CopyCurrentRAMDescription());
    qvn_test::Take(QVN_CopyComputerModelName(0));
  };
  for (int index = 0; index < 500; ++index) call(index);  // caches filled, first calls made
  const size_t before = HeapInUse();
  for (int index = 0; index < kCalls; ++index) call(index);
  const size_t after = HeapInUse();
  EXPECT_LE(after, before + kAllowedGrowth)
      << (after - before) / kCalls << " bytes a call over " << kCalls << " calls";
}

host_test::FakeRoot& HostRoot() {
  static host_test::FakeRoot* root = [] {
    auto* made = new host_test::FakeRoot;
    made->Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Tiv Core 9\n");
    made->Write("proc/meminfo", "MemTotal:       16384000 kB\n");
    made->Write("sys/class/dmi/id/product_name", "Tiv Forge\n");
    return made;
  }();
  return *root;
}

const SetUpCase kSetUpCases[] = {
    {"LoadTheSampleProfile",
     [](int) {
       static const std::string profile = SampleProfile();
       ASSERT_TRUE(QoSetupUseMachineProfileText(profile.data(), profile.size(), nullptr, 0));
     }},
    {"ChooseTheHostMachine", [](int) { HostRoot().Use(); }},
    {"SetLanguages",
     [](int index) { QoSetupSetPreferredLanguages(index % 2 == 0 ? "de,en" : "fr"); }},
    {"SetTheLocale",
     [](int index) { QoSetupSetCurrentLocale(index % 2 == 0 ? "de_DE" : "en_US"); }},
};

INSTANTIATE_TEST_SUITE_P(EachSetUpCall, SetUpGrowth, ::testing::ValuesIn(kSetUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
