// SPDX-License-Identifier: MIT
// Memory and disk size texts: units, single-precision scaling, fraction digits, the locale's
// decimal style, the bundle-less constant and translated formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "memory/memory_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_memory_test::MemoryMachine;
using qvn_memory_test::MemoryTest;
using qvn_test::Take;

class MemorySizeText : public MemoryTest {};

struct SizeCase {
  uint64_t bytes;
  const char* english;
  const char* german;  // decimal comma, "." grouping
};

constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();

const SizeCase kMemoryCases[] = {
    {0, "0 MB", "0 MB"},
    {536870912, "512 MB", "512 MB"},
    {1073741823, "1023 MB", "1023 MB"},
    {1073741824, "1 GB", "1 GB"},
    {1074790400, "1 GB", "1 GB"},
    {1610612736, "1.5 GB", "1,5 GB"},
    {3326083072, "3.10 GB", "3,10 GB"},
    {8589934592, "8 GB", "8 GB"},
    {8588886016, "8.00 GB", "8,00 GB"},
    {8600420352, "8 GB", "8 GB"},
    {8642363392, "8.05 GB", "8,05 GB"},
    {17179869184, "16 GB", "16 GB"},
    {1073741824000, "1,000 GB", "1.000 GB"},
    {1099511627775, "1,024.00 GB", "1.024,00 GB"},
    {1099511627776, "1 TB", "1 TB"},
    {1649267441664, "1.5 TB", "1,5 TB"},
    {kLargest, "16 EB", "16 EB"},
};

const SizeCase kDiskCases[] = {
    {999999999, "999 MB", "999 MB"},
    {1000000000, "1 GB", "1 GB"},
    {1500000000, "1.5 GB", "1,5 GB"},
    {2005000000, "2 GB", "2 GB"},
    {121332826112, "121.33 GB", "121,33 GB"},
    {250059350016, "250.06 GB", "250,06 GB"},
    {500000000000, "500 GB", "500 GB"},
    {999999999999, "1,000.00 GB", "1.000,00 GB"},
    {1000204886016, "1 TB", "1 TB"},
    {2000000000000, "2 TB", "2 TB"},
    {999999999999999, "1 PB", "1 PB"},
    {kLargest, "18.45 EB", "18,45 EB"},
    // Single precision decides the digits: 1.01f lies just under 1.01 and 5.01f just over it,
    // 1.501f times 10 is a little over 15.01.
    {1010000000, "1 GB", "1 GB"},
    {5010000000, "5.01 GB", "5,01 GB"},
    {1501000000, "1.50 GB", "1,50 GB"},
    // The tenths test multiplies in single precision: 1.3f times 10 rounds to exactly 13 (one
    // digit), while 1.201f times 10 stays a little under 12.01 (two digits). In double
    // precision both would come out the other way.
    {1300000000, "1.3 GB", "1,3 GB"},
    {1201000000, "1.20 GB", "1,20 GB"},
};

TEST_F(MemorySizeText, MemoryTextsInEnglishAndDecimalCommaLocales) {
  for (const SizeCase& c : kMemoryCases) {
    QoSetupSetCurrentLocale("en_US");
    EXPECT_EQ(Take(QVN_CopyRAMDescription(c.bytes)), c.english) << c.bytes;
    QoSetupSetCurrentLocale("de_DE");
    EXPECT_EQ(Take(QVN_CopyRAMDescription(c.bytes)), c.german) << c.bytes;
  }
}

TEST_F(MemorySizeText, DiskTextsInEnglishAndDecimalCommaLocales) {
  for (const SizeCase& c : kDiskCases) {
    QoSetupSetCurrentLocale("en_US");
    EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(c.bytes)), c.english) << c.bytes;
    QoSetupSetCurrentLocale("de_DE");
    EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(c.bytes)), c.german) << c.bytes;
  }
}

// A locale name ICU cannot make a locale of (a language part of 12 letters or more) falls back
// to the root locale: every text is still there, with the root's decimal point.
TEST_F(MemorySizeText, UnusableLocaleNamesFallBackToTheRootLocale) {
  qvn_test::UseProfile(MemoryMachine(nullptr, "", "17179869184"));
  for (const char* name : {"english12345", "abcdefghijklmnop.UTF-8", "qwertyuiopasdfghjkl_ZZ"}) {
    QoSetupSetCurrentLocale(name);
    EXPECT_EQ(Take(QVN_CopyRAMDescription(1610612736)), "1.5 GB") << name;
    EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(1500000000)), "1.5 GB") << name;
    QoStringRef current = QVN_CopyCurrentRAMDescription();
    EXPECT_EQ(current != nullptr ? Take(current) : "(none)", "16 GB") << name;
    QoLocaleRef locale = QoLocaleCopyCurrent();
    EXPECT_STREQ(QoLocaleGetIdentifier(locale), "root") << name;
    QoRelease(locale);
  }
  QoSetupSetCurrentLocale("en_US");
}

// Byte counts across the whole range: every power of two and of ten, one below each, and the
// largest value.
std::vector<uint64_t> RangeOfSizes() {
  std::vector<uint64_t> sizes = {0, 1, kLargest, kLargest - 1};
  for (int k = 1; k < 64; ++k) {
    sizes.push_back(uint64_t{1} << k);
    sizes.push_back((uint64_t{1} << k) - 1);
    sizes.push_back((uint64_t{1} << k) + 1);
  }
  uint64_t power = 1;
  for (int k = 0; k <= 19; ++k, power *= 10) {
    sizes.push_back(power);
    sizes.push_back(power - 1);
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

// The unit's rank (MB = 0 ... EB = 4) when the text is a number, a blank and a unit.
int UnitRank(const std::string& text) {
  static const std::array<const char*, 5> kUnits = {" MB", " GB", " TB", " PB", " EB"};
  for (size_t rank = 0; rank < kUnits.size(); ++rank) {
    const std::string unit = kUnits[rank];
    if (text.size() > unit.size() && text.ends_with(unit)) {
      const std::string number = text.substr(0, text.size() - unit.size());
      if (number.find_first_not_of("0123456789.,") != std::string::npos) return -1;
      return static_cast<int>(rank);
    }
  }
  return -1;
}

TEST_F(MemorySizeText, EverySizeGivesAUnitFromMBToEBThatNeverShrinksAsSizesGrow) {
  using Describe = QoStringRef (*)(uint64_t);
  for (const Describe describe : {&QVN_CopyRAMDescription, &QVN_CopyDiskSizeDescription}) {
    int previous_rank = 0;
    for (const uint64_t bytes : RangeOfSizes()) {
      const std::string text = Take(describe(bytes));
      const int rank = UnitRank(text);
      ASSERT_GE(rank, 0) << bytes << " gave " << text;
      EXPECT_GE(rank, previous_rank) << bytes << " gave " << text;
      previous_rank = rank;
    }
    EXPECT_EQ(previous_rank, 4);
  }
}

TEST_F(MemorySizeText, PhysicalMemorySizeComesFromTheKernelAndIsZeroWhenUnreadable) {
  qvn_test::UseProfile(MemoryMachine(nullptr, "", "17179869184"));
  EXPECT_EQ(QVN_PhysicalMemorySize(), uint64_t{17179869184});
  qvn_test::UseProfile(MemoryMachine(nullptr, "", "18446744073709551615"));
  EXPECT_EQ(QVN_PhysicalMemorySize(), kLargest);
  qvn_test::UseProfile(MemoryMachine(nullptr, "", "{\"error\": 5}"));
  EXPECT_EQ(QVN_PhysicalMemorySize(), 0u);
  EXPECT_EQ(Take(QVN_CopyRAMDescription(QVN_PhysicalMemorySize())), "0 MB");
  qvn_test::UseProfile(MemoryMachine(nullptr, "", ""));
  EXPECT_EQ(QVN_PhysicalMemorySize(), 0u);
}

TEST_F(MemorySizeText, WithoutTheRegisteredBundleBothTextsAreTheConstantTableName) {
  qvn_test::UseNoBundle();
  for (const uint64_t bytes : {uint64_t{0}, uint64_t{1} << 33, kLargest}) {
    QoStringRef memory = QVN_CopyRAMDescription(bytes);
    QoStringRef disk = QVN_CopyDiskSizeDescription(bytes);
    EXPECT_EQ(qvn_test::Text(memory), "Quorvane");
    EXPECT_EQ(qvn_test::Text(disk), "Quorvane");
    EXPECT_EQ(memory, disk);  // the one constant, not a new string each time
    for (int i = 0; i < 5; ++i) QoRelease(memory);
    EXPECT_EQ(qvn_test::Text(memory), "Quorvane");
  }
}

TEST_F(MemorySizeText, ABundleOnlyAtTheFallbackPathIsNotUsed) {
  qvn_test::TempBundle fallback;
  fallback.AddStrings("en", "Quorvane", {{"DecimalGB", "%@ Go"}});
  fallback.UseAsFallbackOnly();
  EXPECT_EQ(Take(QVN_CopyRAMDescription(uint64_t{8} << 30)), "Quorvane");
  EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(500000000000)), "Quorvane");
}

TEST_F(MemorySizeText, ATranslationOfDecimalGBChangesMemoryAndDiskTexts) {
  qvn_test::TempBundle translated;
  translated.AddStrings("en", "Quorvane", {{"DecimalGB", "%@ Go"}, {"DecimalMB", "%d Mo"}});
  translated.Register();
  EXPECT_EQ(Take(QVN_CopyRAMDescription(1610612736)), "1.5 Go");
  EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(1500000000)), "1.5 Go");
  EXPECT_EQ(Take(QVN_CopyRAMDescription(536870912)), "512 Mo");
  // Units without a translation keep their default.
  EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(2000000000000)), "2 TB");
}

TEST_F(MemorySizeText, TheShippedEnglishTableGivesTheDefaultTexts) {
  qvn_test::UseShippedBundle();
  EXPECT_EQ(Take(QVN_CopyRAMDescription(536870912)), "512 MB");
  EXPECT_EQ(Take(QVN_CopyRAMDescription(1099511627775)), "1,024.00 GB");
  EXPECT_EQ(Take(QVN_CopyDiskSizeDescription(kLargest)), "18.45 EB");
}

TEST_F(MemorySizeText, ANumberFormattingFailureGivesNoStringAndLeaksNothing) {
  QoRelease(QVN_CopyRAMDescription(uint64_t{8} << 30));  // whatever the platform keeps is made now
  QoRelease(QVN_CopyDiskSizeDescription(500000000000));
  const int64_t live_before = QoLiveObjectCount();
  for (const QoDecimalStep step :
       {kQoDecimalStepLocale, kQoDecimalStepFormatter, kQoDecimalStepMaxDigits,
        kQoDecimalStepMinDigits, kQoDecimalStepText}) {
    QoSetupFailDecimalStep(step);
    EXPECT_EQ(QVN_CopyRAMDescription(uint64_t{8} << 30), nullptr) << step;
    EXPECT_EQ(QVN_CopyDiskSizeDescription(500000000000), nullptr) << step;
    // Megabytes need no number formatter.
    EXPECT_EQ(Take(QVN_CopyRAMDescription(536870912)), "512 MB") << step;
  }
  QoSetupFailDecimalStep(kQoDecimalStepNone);
  EXPECT_EQ(QoLiveObjectCount(), live_before);
}

TEST_F(MemorySizeText, FirstCallsRacingOnManyThreadsAgree) {
  constexpr int kThreads = 8;
  std::vector<std::string> memory(kThreads), disk(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      memory[t] = Take(QVN_CopyRAMDescription(3326083072));
      disk[t] = Take(QVN_CopyDiskSizeDescription(121332826112));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(memory[t], "3.10 GB");
    EXPECT_EQ(disk[t], "121.33 GB");
  }
}

}  // namespace
