// SPDX-License-Identifier: MIT
// Set-up calls keep nothing for good: a service that reloads its profile, re-chooses the host,
// registers its bundle again or changes languages, locale and hooks for months stays the same
// size, also while other threads call. Each set-up call here is made many times (with a read
// after each, as a service would make), and the heap in use may grow by about a byte a call at
// most: a million calls, a megabyte.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

void PrintTo(const SetUpCase& setup, std::ostream* out) { *out << setup.name; }

class SetUpGrowth : public ::testing::TestWithParam<SetUpCase> {
 protected:
  void TearDown() override {
    QoSetupUseHostMachine(nullptr);
    QoSetupSetPreferredLanguages(nullptr);
    QoSetupSetCurrentLocale(nullptr);
    QoSetupSetFallbackPath(qvn_test::kBundleIdentifier, nullptr);
    QoSetupSetErrorLogEnabled(true);
    QoSetupLimitFileReads(kQoFileStringTable, 0);
    QoSetupFailDecimalStep(kQoDecimalStepNone);
  }
  qvn_test::CapturedLines lines_;  // the writer hook in use unless a case sets its own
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

const std::string& SampleProfilePath() {
  static const std::string path =
      std::string(QVN_TEST_SOURCE_DIR) + "/profiles/tiv-forge-tower.json";
  return path;
}

void DropLine(QoWriter, const char*, void*) {}
void DropLineToo(QoWriter, const char*, void*) {}

const SetUpCase kSetUpCases[] = {
    {"LoadTheSampleProfile",
     [](int) {
       static const std::string profile = SampleProfile();
       ASSERT_TRUE(QoSetupUseMachineProfileText(profile.data(), profile.size(), nullptr, 0));
     }},
    {"LoadTheSampleProfileFile",
     [](int) {
       ASSERT_TRUE(QoSetupUseMachineProfileFile(SampleProfilePath().c_str(), nullptr, 0));
     }},
    {"LoadTheSampleProfileFromADescriptor",
     [](int) {
       const int fd = ::open(SampleProfilePath().c_str(), O_RDONLY | O_CLOEXEC);
       ASSERT_GE(fd, 0);
       EXPECT_TRUE(QoSetupUseMachineProfileStream(fd, nullptr, 0));
       ::close(fd);
     }},
    {"CopyTheMachineProfile",
     [](int index) {
       if (index == 0) {
         ASSERT_TRUE(QoSetupUseMachineProfileFile(SampleProfilePath().c_str(), nullptr, 0));
       }
       qvn_test::Take(QoSetupCopyMachineProfile());
     }},
    {"ChooseTheHostMachine", [](int) { HostRoot().Use(); }},
    {"ChooseTheHostMachineAt",
     [](int) {
       ASSERT_TRUE(QoSetupUseHostMachineAt(HostRoot().path().c_str(), nullptr, nullptr, 0));
     }},
    {"SetLanguages",
     [](int index) { QoSetupSetPreferredLanguages(index % 2 == 0 ? "de,en" : "fr"); }},
    {"SetTheLocale",
     [](int index) { QoSetupSetCurrentLocale(index % 2 == 0 ? "de_DE" : "en_US"); }},
    {"RegisterTheBundle",
     [](int index) {
       if (index % 2 == 0) {
         qvn_test::UseShippedBundle();
       } else {
         QoSetupRegisterBundle(qvn_test::kBundleIdentifier, nullptr);
       }
     }},
    {"SetTheFallbackPath",
     [](int index) {
       QoSetupSetFallbackPath(qvn_test::kBundleIdentifier,
                              index % 2 == 0 ? "/nonexistent" : nullptr);
     }},
    {"SetTheWriterHook",
     [](int index) {
       QoSetupSetWriterHook(index % 2 == 0 ? DropLine : DropLineToo,
                            reinterpret_cast<void*>(static_cast<intptr_t>(index % 3)));
     }},
    {"SetTheErrorLog", [](int index) { QoSetupSetErrorLogEnabled(index % 2 == 0); }},
    {"LimitFileReads",
     [](int index) { QoSetupLimitFileReads(kQoFileStringTable, index % 2 == 0 ? 1 << 20 : 0); }},
    {"FailADecimalStep",
     [](int index) {
       QoSetupFailDecimalStep(index % 2 == 0 ? kQoDecimalStepText : kQoDecimalStepNone);
     }},
};

INSTANTIATE_TEST_SUITE_P(EachSetUpCall, SetUpGrowth, ::testing::ValuesIn(kSetUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Other threads calling while the machine is switched (each switch retires a machine the
// readers may be inside, and what the readers cache for a machine is replaced): once they stop,
// what the switches kept is freed, the heap as flat as without them.
TEST(SetUpGrowthWithReaders, SwitchingWhileOthersCallKeepsTheHeapFlat) {
  if (!kHeapCounted) GTEST_SKIP() << "no heap count under this sanitizer";
  qvn_test::UseShippedBundle();
  qvn_test::CapturedLines lines;
  static const std::string tower = SampleProfile();
  std::ifstream rack_file(std::string(QVN_TEST_SOURCE_DIR) + "/profiles/tiv-forge-rack.json");
  std::stringstream rack_text;
  rack_text << rack_file.rdbuf();
  const std::string rack = rack_text.str();
  auto use = [&](int index) {
    const std::string& profile = index % 2 == 0 ? tower : rack;
    ASSERT_TRUE(QoSetupUseMachineProfileText(profile.data(), profile.size(), nullptr, 0));
  };
  auto read_all = [] {
    qvn_test::Take(QVN_CopyCPUKind(0));
    qvn_test::Take(QVN_CopyCurrentCPUDescription());
    qvn_test::Take(QVN_CopyIOPlatformSerialNumberString());
    qvn_test::Take(QVN_CopyComputerModelName(0));
  };
  for (int index = 0; index < 200; ++index) {
    use(index);
    read_all();
  }
  const size_t before = HeapInUse();
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int index = 0; index < 4; ++index) {
    readers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) read_all();
    });
  }
  constexpr int kSwitches = 5000;
  for (int index = 0; index < kSwitches; ++index) use(index);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  for (int index = 0; index < 2; ++index) {
    use(index);
    read_all();
  }
  const size_t after = HeapInUse();
  EXPECT_LE(after, before + kSwitches * 2 + 64 * 1024)
      << (after - before) / kSwitches << " bytes a switch over " << kSwitches << " switches";
  QoSetupUseHostMachine(nullptr);
}

}  // namespace
