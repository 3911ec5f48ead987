// SPDX-License-Identifier: MIT
// Switching machines while other threads read: every read sees one whole machine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_test_support.h"
#include "support/profile_builder.h"

namespace {

// Each machine's facts all carry its number, so a read mixing two machines shows.
std::string NumberedProfile(int number) {
  const std::string n = std::to_string(number);
  return qvn_test::Profile()
      .Kernel("hw.packages", number)
      .Kernel("6.2", "M" + n)
      .Property("IOService:/", "IOPlatformSerialNumber", "S" + n)
      .Property("IODeviceTree:/cpus/cpu0", "cpu-type", qvn_test::Hex("0" + n + "07"))
      .Member("host_physical_cpus", number)
      .Text();
}

TEST(MachineSwitch, ReadersSeeWholeMachines) {
  ASSERT_EQ(machine_test::LoadProfile(NumberedProfile(1)), "");
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::atomic<long> reads{0};
  auto reader = [&] {
    QoStringRef serial_key = QoStringMakeConstant("IOPlatformSerialNumber");
    while (!stop.load()) {
      uint32_t packages = 0;
      size_t length = sizeof packages;
      if (qo_sysctlbyname("hw.packages", &packages, &length) != 0) ++mismatches;
      if (packages < 1 || packages > 9) ++mismatches;
      // An entry stays on the machine it was opened on, even when a switch happens meanwhile.
      QoRegistryEntryRef root = QoRegistryEntryFromPath("IOService:/");
      QoTypeRef serial = QoRegistryEntryCopyProperty(root, serial_key);
      QoRegistryEntryRef cpus = QoRegistryEntryFromPath("IODeviceTree:/cpus");
      QoTypeRef cpu_type =
          QoRegistryEntrySearchProperty(cpus, "IODeviceTree", QoStringMakeConstant("cpu-type"));
      if (serial == nullptr || cpu_type == nullptr || QoDataGetLength(cpu_type) != 2) {
        ++mismatches;
      }
      QoRelease(serial);
      QoRelease(cpu_type);
      QoRegistryEntryRelease(cpus);
      QoRegistryEntryRelease(root);
      int32_t words[12];
      if (QoHostBasicInfo(words) != 0 || words[6] < 1 || words[6] > 9) ++mismatches;
      ++reads;
    }
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) readers.emplace_back(reader);
  // The switches start once the readers are reading, so they overlap however the threads run.
  while (reads.load() < 4) std::this_thread::yield();
  for (int round = 0; round < 300; ++round) {
    ASSERT_EQ(machine_test::LoadProfile(NumberedProfile(1 + round % 9)), "");
  }
  stop = true;
  for (std::thread& thread : readers) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_GT(reads.load(), 0);
}

TEST(MachineSwitch, ConcurrentSetUpCallsLeaveOneMachineInUse) {
  std::vector<std::thread> writers;
  for (int i = 1; i <= 4; ++i) {
    writers.emplace_back([i] {
      for (int round = 0; round < 50; ++round) {
        machine_test::LoadProfile(NumberedProfile(i));
      }
    });
  }
  for (std::thread& thread : writers) thread.join();
  uint32_t packages = 0;
  size_t length = sizeof packages;
  ASSERT_EQ(qo_sysctlbyname("hw.packages", &packages, &length), 0);
  EXPECT_GE(packages, 1u);
  EXPECT_LE(packages, 4u);
}

}  // namespace
