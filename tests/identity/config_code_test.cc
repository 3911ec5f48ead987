// SPDX-License-Identifier: MIT
// Configuration codes of 10-character serial numbers: the marketing name looked up in the
// config-code tables, merged once per process in their fixed order. Each test runs its body in a
// fresh process of its own, so the first lookup of a test is the process's first.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "identity/machine.h"
#include "quorvane.h"
#include "support/fresh_process.h"

namespace {

using identity_test::json;
using identity_test::Use;
using qvn_test::PlistOfStrings;
using qvn_test::Take;

constexpr const char* kTenCharacterSerial = "F5KM2HXQ7D";

void UseTenCharacterMachine(const char* marketingName) {
  json machine{{"registry", {{"IOService:/", {{"IOPlatformSerialNumber", kTenCharacterSerial}}}}}};
  if (marketingName != nullptr) machine["device_facts"] = {{"marketing-name", marketingName}};
  Use(machine);
}

std::string CodeFor(const char* marketingName) {
  UseTenCharacterMachine(marketingName);
  return Take(QVN_CopyMachineConfigurationCode());
}

// Tables whose names overlap, to show that a later table in the merge order wins.
TEST(ConfigurationCode, LaterTablesWinInTheMergeOrder) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.AddResource("HxConfigCodes.plist",
                       PlistOfStrings({{"First and last", "AAA1"}, {"First only", "AAA2"}}));
    bundle.AddResource("HxConfigCodes-R150.plist", PlistOfStrings({{"First and last", "OOO1"}}));
    bundle.AddResource("HxConfigCodes-R340g.plist",
                       PlistOfStrings({{"R340g then R222", "GGG1"}, {"R340s then R340g", "GGG2"}}));
    bundle.AddResource("HxConfigCodes-R222.plist", PlistOfStrings({{"R340g then R222", "RRR1"}}));
    bundle.AddResource("HxConfigCodes-R340s.plist", PlistOfStrings({{"R340s then R340g", "SSS2"}}));
    bundle.Register();
    const std::pair<const char*, const char*> cases[] = {
        {"First and last", "OOO1"},  // "HxConfigCodes" is first, "-R150" last
        {"First only", "AAA2"},       {"R340g then R222", "RRR1"},  // "-R340g" loads before "-R222"
        {"R340s then R340g", "SSS2"},                               // "-R340s" loads after "-R340g"
        {"Nowhere", "<null>"},        {"first and last", "<null>"},  // exact key match
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(CodeFor(name), code) << name;
  });
}

// Every table against the one loaded just before it: each neighbouring pair shares one name,
// and the later table's code must win, which pins the whole order of the thirteen.
TEST(ConfigurationCode, EachTableOverridesTheOneLoadedBeforeIt) {
  qvn_test::RunInFreshProcess([&] {
    const char* const order[] = {
        "HxConfigCodes",      "HxConfigCodes-R210",  "HxConfigCodes-R221",  "HxConfigCodes-R223",
        "HxConfigCodes-R231", "HxConfigCodes-R232",  "HxConfigCodes-R340g", "HxConfigCodes-R222",
        "HxConfigCodes-R224", "HxConfigCodes-R340s", "HxConfigCodes-R311",  "HxConfigCodes-R313",
        "HxConfigCodes-R150",
    };
    constexpr size_t kTables = std::size(order);
    qvn_test::TempBundle bundle;
    for (size_t i = 0; i < kTables; ++i) {
      std::map<std::string, std::string> pairs;
      if (i > 0) pairs["Pair " + std::to_string(i - 1)] = "T" + std::to_string(i);
      if (i + 1 < kTables) pairs["Pair " + std::to_string(i)] = "T" + std::to_string(i);
      bundle.AddResource(std::string(order[i]) + ".plist", PlistOfStrings(pairs));
    }
    bundle.Register();
    for (size_t i = 0; i + 1 < kTables; ++i) {
      const std::string name = "Pair " + std::to_string(i);
      EXPECT_EQ(CodeFor(name.c_str()), "T" + std::to_string(i + 1))
          << order[i] << " then " << order[i + 1];
    }
  });
}

TEST(ConfigurationCode, ShippedTablesGiveTheLatestCode) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::UseShippedBundle();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "PBC7");
    EXPECT_EQ(CodeFor("Tiv Slate (11-inch, Early 2014)"), "71CQ");    // base table, then -R150
    EXPECT_EQ(CodeFor("Tiv Book Pro (15-inch, Late 2011)"), "6KHT");  // -R340g, then -R222
    EXPECT_EQ(CodeFor("Tiv Forge (Rack, 2019)"), "<null>");
    EXPECT_EQ(CodeFor(nullptr), "<null>");
  });
}

// A pair whose value is not a string is skipped: the code an earlier table set stays.
TEST(ConfigurationCode, NonStringValuesAreSkipped) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.AddResource("HxConfigCodes.plist", PlistOfStrings({{"Kept", "KEEP"}}));
    bundle.AddResource("HxConfigCodes-R210.plist",
                       identity_test::PlistDictionary(
                           "<key>Kept</key><integer>5</integer>\n"
                           "<key>Nested</key><dict><key>a</key><string>b</string></dict>\n"
                           "<key>Data</key><data>QUJD</data>\n"
                           "<key>Good</key><string>GOOD</string>\n"));
    bundle.Register();
    EXPECT_EQ(CodeFor("Kept"), "KEEP");
    EXPECT_EQ(CodeFor("Nested"), "<null>");
    EXPECT_EQ(CodeFor("Data"), "<null>");
    EXPECT_EQ(CodeFor("Good"), "GOOD");
  });
}

// Unreadable, non-dictionary and missing tables are skipped; the others still load.
TEST(ConfigurationCode, BrokenTablesAreSkippedSilently) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.AddResource("HxConfigCodes.plist", "<plist><dict><key>x</key>");
    bundle.AddResource("HxConfigCodes-R210.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    bundle.AddResource("HxConfigCodes-R313.plist",
                       PlistOfStrings({{"Tiv Forge (Late 2013)", "R313"}}));
    bundle.Register();
    qvn_test::CapturedLines lines;
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "R313");
    EXPECT_TRUE(lines.lines().empty());
  });
}

// The fill happens once, even when it found nothing: tables that appear later are not read.
TEST(ConfigurationCode, TablesMissingAtTheFillStayMissing) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.Register();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
    bundle.AddResource("HxConfigCodes.plist", PlistOfStrings({{"Tiv Forge (Late 2013)", "LATE"}}));
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
    qvn_test::UseShippedBundle();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
  });
}

TEST(ConfigurationCode, FillWithoutTheBundleIsNotRepeated) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::UseNoBundle();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
    qvn_test::UseShippedBundle();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
  });
}

// Only the registered bundle holds the tables; a fallback-only bundle is not read.
TEST(ConfigurationCode, FallbackBundleHoldsNoTables) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.AddResource("HxConfigCodes.plist", PlistOfStrings({{"Tiv Forge (Late 2013)", "FALL"}}));
    bundle.UseAsFallbackOnly();
    qvn_test::PoolScope pool;
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "<null>");
  });
}

// Requests that do not reach the lookup leave the tables unread: a table added afterwards
// is still found by the first request that does.
TEST(ConfigurationCode, TablesAreReadOnlyWhenATenCharacterSerialMeetsAMarketingName) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::TempBundle bundle;
    bundle.Register();
    EXPECT_EQ(CodeFor(nullptr), "<null>");
    for (const char* serial : {"QX4HT7MK2PLV", "C07ZR4KTJ9Q", "C07ZR4KTJ"}) {
      Use(json{{"registry", {{"IOService:/", {{"IOPlatformSerialNumber", serial}}}}},
               {"device_facts", {{"marketing-name", "Tiv Forge (Late 2013)"}}}});
      QoRelease(QVN_CopyMachineConfigurationCode());
    }
    bundle.AddResource("HxConfigCodes-R224.plist",
                       PlistOfStrings({{"Tiv Forge (Late 2013)", "NOW1"}}));
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "NOW1");
  });
}

// Every caller gets a reference of its own; the dictionary keeps its own too.
TEST(ConfigurationCode, ResultIsOwnedByTheCaller) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::UseShippedBundle();
    UseTenCharacterMachine("Tiv Forge (Late 2013)");
    QoStringRef first = QVN_CopyMachineConfigurationCode();
    QoStringRef second = QVN_CopyMachineConfigurationCode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);  // the dictionary's own object
    QoRelease(first);
    QoRelease(second);
    EXPECT_EQ(Take(QVN_CopyMachineConfigurationCode()), "PBC7");
  });
}

// Many first callers at once: one fill, every caller waits for it and gets the same code.
TEST(ConfigurationCode, ConcurrentFirstCallsShareOneFill) {
  qvn_test::RunInFreshProcess([&] {
    qvn_test::UseShippedBundle();
    UseTenCharacterMachine("Tiv Forge (Late 2013)");
    constexpr int kThreads = 16;
    constexpr int kCallsEach = 50;
    std::barrier start(kThreads);
    std::atomic<int> mismatches{0};
    std::atomic<int> answers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kCallsEach; ++i) {
          qvn_test::PoolScope pool;
          std::string code = Take(QVN_CopyMachineConfigurationCode());
          if (code != "PBC7") mismatches.fetch_add(1);
          answers.fetch_add(1);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(answers.load(), kThreads * kCallsEach);
    // The merged dictionary does not depend on the bundle any more.
    qvn_test::UseNoBundle();
    EXPECT_EQ(CodeFor("Tiv Forge (Late 2013)"), "PBC7");
  });
}

}  // namespace
