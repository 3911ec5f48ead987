// SPDX-License-Identifier: MIT
// The host machine over a fake root: processors, memory and clock from sys/ and proc/.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "host/host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/facts/memory_info.h"

namespace {

using host_test::FakeRoot;
using host_test::ReadUnsigned;

struct TopologyCase {
  const char* name;
  std::vector<std::array<int, 3>> cpus;  // cpu, package, core
  long long packages;
  long long cores;
};

void PrintTo(const TopologyCase& c, std::ostream* out) {
  *out << c.name << " (" << c.cpus.size() << " processors)";
}

class HostTopologyTest : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(HostTopologyTest, CountsPackagesAndCores) {
  FakeRoot root;
  for (const auto& cpu : GetParam().cpus) root.AddCPU(cpu[0], cpu[1], cpu[2]);
  // Entries that are not processors are ignored.
  root.Write("sys/devices/system/cpu/cpufreq/boost", "1\n");
  root.Write("sys/devices/system/cpu/online", "0-3\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), GetParam().packages);
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), GetParam().cores);
  int32_t words[12];
  if (GetParam().packages < 0) {
    EXPECT_NE(QoHostBasicInfo(words), 0);
  } else {
    ASSERT_EQ(QoHostBasicInfo(words), 0);
    EXPECT_EQ(words[kQoHostBasicInfoPhysicalCPUWord], GetParam().packages);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, HostTopologyTest,
    ::testing::Values(
        // Two hyper-threads per core, one package.
        TopologyCase{"desktop", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}}, 1, 2},
        // Two packages whose core numbers repeat: cores count per package.
        TopologyCase{"server", {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {10, 1, 2}}, 2, 5},
        TopologyCase{"nothing", {}, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel's sibling lists name the other processors of a package and of a core, so those
// are not read again: here only cpu0 and cpu1 have ids at all, and a list that leaves out its
// own processor is not trusted.
TEST(HostMachine, SiblingListsCountEachPackageAndCoreOnce) {
  FakeRoot root;
  const std::string cpu = "sys/devices/system/cpu/cpu";
  for (int n : {0, 1, 2, 3}) {
    root.Write(cpu + std::to_string(n) + "/topology/package_cpus_list", "0-3\n");
  }
  root.Write(cpu + "0/topology/core_cpus_list", "0,2\n");
  root.Write(cpu + "1/topology/thread_siblings_list", "1,3\n");
  root.AddCPU(8, 1, 0);
  root.Write(cpu + "8/topology/package_cpus_list", "9\n");
  root.Write(cpu + "8/topology/core_cpus_list", "garbage\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 2);
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), 3);
}

TEST(HostMachine, OfflineProcessorsWithoutTopologyAreSkipped) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.Write("sys/devices/system/cpu/cpu1/online", "0\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 1);
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), 1);
}

// A processor's place cannot change while it is online: the walk is kept while the kernel's
// online list stays the same and made again when the list changes; without a list, every call
// walks afresh.
TEST(HostMachine, TopologyIsWalkedAgainWhenTheOnlineProcessorsChange) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.AddCPU(1, 0, 1);
  root.Write("sys/devices/system/cpu/online", "0-1\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), 2);
  root.AddCPU(2, 1, 0);
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 1) << "the same online processors";
  root.Write("sys/devices/system/cpu/online", "0-2\n");
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 2);
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), 3);
  int32_t words[12];
  ASSERT_EQ(QoHostBasicInfo(words), 0);
  EXPECT_EQ(words[kQoHostBasicInfoPhysicalCPUWord], 2);

  FakeRoot unlisted;
  unlisted.AddCPU(0, 0, 0);
  unlisted.Use();
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 1);
  unlisted.AddCPU(1, 1, 0);
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 2);
}

// Threads counting while the online list keeps being rewritten (the same processors, spelled
// differently, so each change is a new walk, past the number of walks kept) all get the count.
TEST(HostMachine, TopologyCountsHoldWhileTheOnlineListChanges) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.AddCPU(1, 1, 0);
  root.Write("sys/devices/system/cpu/online", "0-1\n");
  root.Use();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    const char* spellings[] = {"0-1\n", "0,1\n", "1,0\n", "0-0,1\n"};
    for (int change = 0; change < 200; ++change) {
      root.Write("sys/devices/system/cpu/online", spellings[change % 4]);
    }
    done = true;
  });
  std::vector<long long> wrong(4, 0);
  std::vector<std::thread> readers;
  for (long long& count : wrong) {
    readers.emplace_back([&] {
      do {
        if (ReadUnsigned("hw.packages", 4) != 2) ++count;
      } while (!done);
    });
  }
  writer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<long long>(4, 0));
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 2);
}

TEST(HostMachine, MemoryFromMemTotal) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemFree:  100 kB\nMemTotal:       16318412 kB\nSwapTotal: 0 kB\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("6.24", 8), 16318412LL * 1024);
  // 64-bit only: the value does not fit 32 bits.
  EXPECT_EQ(ReadUnsigned("6.24", 4), -1);
  EXPECT_EQ(errno, ENOMEM);
}

// On the real system the total comes from sysinfo(2): the same bytes as MemTotal says.
TEST(HostMachine, SystemCallTotalIsMemTotal) {
  const qo::machine::HostFiles files("/", qo::machine::HostFirmwareFiles());
  ASSERT_TRUE(files.IsRealSystem());
  const std::optional<uint64_t> mem_total = qo::machine::ReadMemTotalBytes(files);
  if (!mem_total) GTEST_SKIP() << "this system has no readable /proc/meminfo";
  EXPECT_EQ(qo::machine::KernelTotalMemoryBytes(files), mem_total);
}

TEST(HostMachine, MalformedMemInfoFails) {
  for (const char* text : {"MemTotal: lots kB\n", "MemFree: 1 kB\n", "MemTotal: 12 MB\n", ""}) {
    FakeRoot root;
    root.Write("proc/meminfo", text);
    root.Use();
    EXPECT_EQ(ReadUnsigned("6.24", 8), -1) << text;
  }
}

// intel_pstate's maximum is the turbo; its base frequency is the rated clock.
TEST(HostMachine, ClockIsTheBaseFrequencyNotTheTurbo) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "2400000\n");
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4700000\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("hw.cpufrequency", 8), 2400000000LL);
  EXPECT_EQ(ReadUnsigned("hw.cpufrequency_max", 8), 2400000000LL);
}

TEST(HostMachine, MissingFactsFailWithNoSuchEntry) {
  FakeRoot root;
  root.Use();
  for (const char* name :
       {"hw.cpufrequency", "hw.cpufrequency_max", "6.24", "hw.packages", "hw.unknown"}) {
    errno = 0;
    EXPECT_EQ(ReadUnsigned(name, 8), -1) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
}

// Every processor has a family code, even one that nothing identifies: never a reserved code.
TEST(HostMachine, FamilyIsStatedWithoutProcessorIdentity) {
  FakeRoot root;
  root.Use();
  const int64_t family = ReadUnsigned("hw.cpufamily", 4);
  EXPECT_GT(family, 0);
  for (int64_t reserved : {0xCEE41549LL, 0x77C184AELL, 0xED76D8AALL}) EXPECT_NE(family, reserved);
}

TEST(HostMachine, ReadsAfreshEachCall) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemTotal: 1024 kB\n");
  root.Use();
  EXPECT_EQ(ReadUnsigned("6.24", 8), 1024 * 1024);
  root.Write("proc/meminfo", "MemTotal: 2048 kB\n");
  EXPECT_EQ(ReadUnsigned("6.24", 8), 2048 * 1024);
}

TEST(HostMachine, DumpReplaysAsTheSameAnswers) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.AddCPU(1, 0, 1);
  root.Write("proc/meminfo", "MemTotal: 8192 kB\n");
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3000000\n");
  root.Use();
  std::string text;
  ASSERT_TRUE(host_test::ReplayOwnDump(&text));
  EXPECT_EQ(ReadUnsigned("6.24", 8), 8192 * 1024);
  EXPECT_EQ(ReadUnsigned("hw.packages", 4), 1);
  EXPECT_EQ(ReadUnsigned("machdep.cpu.core_count", 4), 2);
  EXPECT_EQ(ReadUnsigned("hw.cpufrequency_max", 8), 3000000000LL);
  EXPECT_EQ(ReadUnsigned("hw.cpufrequency", 8), 3000000000LL);
  int32_t words[12];
  ASSERT_EQ(QoHostBasicInfo(words), 0);
  EXPECT_EQ(words[kQoHostBasicInfoPhysicalCPUWord], 1);
}

TEST(HostMachine, RealSystemAnswersWithoutCrashing) {
  QoSetupUseHostMachine(nullptr);
  // Whatever this computer has; only the contract of the calls is checked.
  uint64_t memory = 0;
  size_t length = sizeof memory;
  int memory_level[2] = {6, 24};
  if (qo_sysctl(memory_level, 2, &memory, &length) == 0) {
    EXPECT_GT(memory, 0u);
  }
  QoStringRef dump = QoSetupCopyMachineProfile();
  ASSERT_NE(dump, nullptr);
  std::string text = QoStringGetUTF8(dump);
  QoRelease(dump);
  char error[256];
  EXPECT_TRUE(QoSetupUseMachineProfileText(text.data(), text.size(), error, sizeof error)) << error;
}

}  // namespace
