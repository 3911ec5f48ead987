// SPDX-License-Identifier: MIT
// The format-key tables are never seen half filled, also when first calls race.
#include "frame/format_keys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "frame/bundle.h"
#include "support/fresh_process.h"

namespace {

using qvn::frame::CPUFormatKeyTable;
using qvn::frame::SizeFormatKeyTable;
using qvn::frame::SizeUnit;

// Checks that the tables of format keys and default formats are filled on first use, whole, and
// with constants. EntriesOf lists a CPU table's fields so that the race test can look for a null
// among them, and Text makes entries comparable. A filled table stays filled for the life of the
// process, so tests that depend on an unfilled one run in a fresh process.
std::vector<QoStringRef> EntriesOf(const CPUFormatKeyTable& t) {
  // A field added to the table must be added here too, or the race test will not notice when it is
  // seen empty.
  return {t.CPUInfoMHzFormatKey,
          t.kDefaultMHzFormat,
          t.CPUInfoGHzFormatKey,
          t.kDefaultGHzFormat,
          t.CPUInfoSpeedAndTypeFormatKey,
          t.kDefaultSpeedAndTypeFormat,
          t.CPUInfo1xCPUFormatKey,
          t.kDefault1xCPUFormat,
          t.CPUInfo2xCPUFormatKey,
          t.kDefault2xCPUFormat,
          t.CPUInfo3xCPUFormatKey,
          t.kDefault3xCPUFormat,
          t.CPUInfo4xCPUFormatKey,
          t.kDefault4xCPUFormat,
          t.CPUInfoNxCPUFormatKey,
          t.kDefaultNxCPUFormat,
          t.CPUInfoUnknownCPUKindKey,
          t.kDefaultUnknownCPUKind,
          t.kHzSearchString};
}

// Constructing a std::string from a null pointer is undefined, so a missing entry becomes "(none)"
// and shows up as a plain mismatch.
std::string Text(QoStringRef string) { return string ? QoStringGetUTF8(string) : "(none)"; }

// The first-fill cases run in a fresh process of their own, where no table is filled yet.
TEST(FormatKeyTables, EmptyUntilFirstUse) {
  qvn_test::RunInFreshProcess([&] {
    // These calls must report without filling anything; the tables are first filled by the
    // functions that return them.
    EXPECT_FALSE(qvn::frame::CPUFormatKeysAreFilled());
    EXPECT_FALSE(qvn::frame::RAMFormatKeysAreFilled());
    EXPECT_FALSE(qvn::frame::DiskFormatKeysAreFilled());
  });
}

TEST(FormatKeyTables, RacingFirstCallsEachSeeAWholeTable) {
  qvn_test::RunInFreshProcess([&] {
    constexpr int kThreads = 8;
    // The barrier holds the threads until all eight have arrived, so that their first calls
    // overlap as closely as possible.
    std::barrier start(kThreads);
    std::atomic<int> half_filled_sightings{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        for (QoStringRef entry : EntriesOf(qvn::frame::CPUFormatKeys())) {
          // The comparison adds 1 for a null entry and 0 otherwise. Threads count here and the
          // main thread checks after the joins.
          half_filled_sightings += entry == nullptr;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(half_filled_sightings.load(), 0);
    EXPECT_TRUE(qvn::frame::CPUFormatKeysAreFilled());
  });
}

TEST(FormatKeyTables, FilledWithConstantsThatSurviveReleases) {
  const CPUFormatKeyTable& keys = qvn::frame::CPUFormatKeys();
  for (int i = 0; i < 100; ++i) {
    // Nothing was retained, so an ordinary counted object would be freed by these releases and the
    // reads below would touch dead memory. Constants must ignore them.
    QoRelease(qvn::frame::kStringsTable);
    QoRelease(keys.kDefaultGHzFormat);
  }
  EXPECT_EQ(Text(qvn::frame::kStringsTable), "Quorvane");
  EXPECT_EQ(Text(keys.kDefaultGHzFormat), "%@ GHz");
  EXPECT_EQ(Text(keys.kHzSearchString), "hz");
}

// Memory and disk sizes have no keys of their own: each table, filled on its own first use,
// holds the same keys and defaults.
TEST(FormatKeyTables, SizeTablesFillOnTheirOwnWithTheSameKeys) {
  qvn_test::RunInFreshProcess([&] {
    const SizeFormatKeyTable& disk = qvn::frame::DiskFormatKeys();
    // Filling the disk table must leave the memory table alone; the check has to come before
    // RAMFormatKeys is called.
    EXPECT_FALSE(qvn::frame::RAMFormatKeysAreFilled());
    const SizeFormatKeyTable& ram = qvn::frame::RAMFormatKeys();
    const struct {
      SizeUnit unit;
      const char* key;
      const char* fallback;
    } cases[] = {{SizeUnit::kMB, "DecimalMB", "%d MB"},
                 {SizeUnit::kGB, "DecimalGB", "%@ GB"},
                 {SizeUnit::kTB, "DecimalTB", "%@ TB"},
                 {SizeUnit::kPB, "DecimalPB", "%@ PB"},
                 {SizeUnit::kEB, "DecimalEB", "%@ EB"}};
    // The MB default takes %d and the larger units %@, so code that formats a size must pass a
    // different kind of argument for MB.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      for (const SizeFormatKeyTable* table : {&ram, &disk}) {
        EXPECT_EQ(Text(table->Key(c.unit)), c.key);
        EXPECT_EQ(Text(table->Default(c.unit)), c.fallback);
      }
    }
  });
}

}  // namespace
