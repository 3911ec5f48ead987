// The format-key tables are never seen half filled, also when first calls race.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "frame/format_keys.h"
#include "support/fresh_process.h"

namespace {

using qvn::FormatKey;

std::vector<const FormatKey*> CPUEntries() {
  using namespace qvn::cpu;
  return {&kDefaultMHzFormat,        &CPUInfoGHzFormatKey,    &kDefaultGHzFormat,
          &CPUInfoSpeedAndTypeFormatKey, &kDefaultSpeedAndTypeFormat, &CPUInfo1xCPUFormatKey,
          &kDefault1xCPUFormat,      &CPUInfo2xCPUFormatKey,  &kDefault2xCPUFormat,
          &CPUInfo3xCPUFormatKey,    &kDefault3xCPUFormat,    &CPUInfo4xCPUFormatKey,
          &kDefault4xCPUFormat,      &CPUInfoNxCPUFormatKey,  &kDefaultNxCPUFormat,
          &CPUInfoUnknownCPUKindKey, &kDefaultUnknownCPUKind, &kStringsTable,
          &kHzSearchString};
}

// The tests of the first fill run in a fresh process of their own, where no table is filled yet.
TEST(FormatKeyTables, EmptyUntilFirstUse) {
  qvn_test::RunInFreshProcess([&] {
    EXPECT_FALSE(qvn::cpu::CPUFormatKeyTableIsFilled());
    for (const FormatKey* entry : CPUEntries()) EXPECT_EQ(entry->get(), nullptr);
  });
}

TEST(FormatKeyTables, RacingFirstCallsNeverSeeAHalfFilledTable) {
  qvn_test::RunInFreshProcess([&] {
    constexpr int kFillers = 4;
    constexpr int kReaders = 4;
    std::barrier start(kFillers + kReaders);
    std::atomic<int> halfFilledSightings{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        while (!qvn::cpu::CPUFormatKeyTableIsFilled()) {
        }
        for (const FormatKey* entry : CPUEntries()) halfFilledSightings += entry->get() == nullptr;
      });
    }
    for (int i = 0; i < kFillers; ++i) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        qvn::cpu::FillCPUFormatKeyTable();
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(halfFilledSightings.load(), 0);
  });
}

TEST(FormatKeyTables, FilledWithConstantsThatSurviveReleases) {
  qvn::cpu::FillCPUFormatKeyTable();
  QoStringRef table = qvn::cpu::kStringsTable.get();
  for (int i = 0; i < 100; ++i) QoRelease(table);
  EXPECT_STREQ(QoStringGetUTF8(table), "Quorvane");
  EXPECT_STREQ(QoStringGetUTF8(qvn::cpu::kHzSearchString.get()), "hz");
}

TEST(FormatKeyTables, SizeTablesFillTheirOwnTableNameFirst) {
  qvn_test::RunInFreshProcess([&] {
    EXPECT_EQ(qvn::size::kStringsTable.get(), nullptr);
    qvn::size::FillDiskFormatKeyTable();
    EXPECT_STREQ(QoStringGetUTF8(qvn::size::kStringsTable.get()), "Quorvane");
    EXPECT_STREQ(QoStringGetUTF8(qvn::size::kDecimalGBFormatKey.get()), "DecimalGB");
    // The RAM table is filled on its own first use, with the same keys.
    EXPECT_EQ(qvn::size::kRAMInMBFormatKey.get(), nullptr);
    qvn::size::FillRAMFormatKeyTable();
    EXPECT_STREQ(QoStringGetUTF8(qvn::size::kRAMInMBFormatKey.get()), "DecimalMB");
    EXPECT_STREQ(QoStringGetUTF8(qvn::size::kDefaultRAMInEBFormat.get()), "%@ EB");
  });
}

}  // namespace
