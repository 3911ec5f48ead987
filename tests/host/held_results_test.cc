// SPDX-License-Identifier: MIT
// What a caller holds stays what it was, whatever set-up calls come between: a Copy result
// until the caller releases it, a Get result until its pool drains, a property copied through a
// registry entry the caller opened (and closed). Nothing handed out is freed with a machine, a
// language list, a locale or a bundle: each set-up call below is made twice, with calls after
// it that reuse what was freed, before the held texts are read again.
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

namespace {

using qvn_test::Text;

std::string ProfileText(const char* name) {
  std::ifstream file(std::string(QVN_TEST_SOURCE_DIR) + "/profiles/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void UseSampleProfile(const char* name) {
  const std::string text = ProfileText(name);
  ASSERT_TRUE(QoSetupUseMachineProfileText(text.data(), text.size(), nullptr, 0)) << name;
}

struct Held {
  const char* name;
  QoStringRef string;
  std::string text;  // what it said when it was handed out
  bool owned;        // a Copy result (released at the end), else a Get result in the pool
};

QoStringRef PropertyThroughEntry(const char* path, const char* key) {
  QoRegistryEntryRef entry = QoRegistryEntryFromPath(path);
  QoStringRef key_string = QoStringMakeConstant(key);
  QoTypeRef value = QoRegistryEntryCopyProperty(entry, key_string);
  QoRegistryEntryRelease(entry);
  return value;
}

// Every string result the library hands out, with its text now.
std::vector<Held> TakeResults() {
  std::vector<Held> held;
  auto keep = [&](const char* name, QoStringRef string, bool owned) {
    held.push_back({name, string, Text(string), owned});
  };
  keep("serial number", QVN_CopyIOPlatformSerialNumberString(), true);
  keep("formatted serial number", QVN_CopyFormattedSerialNumber(), true);
  keep("configuration code", QVN_CopyMachineConfigurationCode(), true);
  keep("model name", QVN_CopyComputerModelName(0), true);
  keep("raw model name", QVN_CopyComputerModelName(1), true);
  keep("processor kind", QVN_CopyCPUKind(0), true);
  keep("technical processor kind", QVN_CopyCPUKind(1), true);
  keep("processor", QVN_CopyCurrentCPUDescription(), true);
  keep("memory", QVN_CopyCurrentRAMDescription(), true);
  keep("memory with type", QVN_CopyCurrentRAMDescriptionWithType(), true);
  keep("bus speed", QVN_CopyCurrentBusSpeedDescription(), true);
  keep("host UUID", QVN_CopyHostUUID(), true);
  keep("graphics", QVN_CopyGraphicsDescription(), true);
  keep("storage", QVN_CopyStorageDescription(), true);
  keep("firmware", QVN_CopyFirmwareDescription(), true);
  keep("fact sources", QVN_CopyFactSources(), true);
  keep("serial number through an entry",
       PropertyThroughEntry("IOService:/", "IOPlatformSerialNumber"), true);
  keep("unique identifier", QVN_GetComputerUniqueIdentfier(), false);
  keep("marketing name", QVN_GetLocalizedMarketingName(), false);
  for (uint32_t format : {0u, 1u, 2u}) {
    keep("processor with a format", QVN_GetCurrentCPUDescriptionWithFormat(format), false);
  }
  return held;
}

struct SetUpCase {
  const char* name;
  std::function<void(int round)> set_up;
};

void PrintTo(const SetUpCase& setup, std::ostream* out) { *out << setup.name; }

const SetUpCase kSetUpCases[] = {
    {"SwitchTheMachine",
     [](int round) {
       UseSampleProfile(round == 0 ? "tiv-forge-rack.json" : "tiv-forge-tower.json");
     }},
    {"ChooseTheHostMachine",
     [](int round) {
       if (round == 0) {
         QoSetupUseHostMachine("/nonexistent-root");
       } else {
         UseSampleProfile("tiv-forge-tower.json");
       }
     }},
    {"SetLanguages", [](int round) { QoSetupSetPreferredLanguages(round == 0 ? "de" : "fr,en"); }},
    {"SetTheLocale", [](int round) { QoSetupSetCurrentLocale(round == 0 ? "de_DE" : "fr_FR"); }},
    {"RegisterTheBundleAgain",
     [](int round) {
       if (round == 0) {
         QoSetupRegisterBundle(qvn_test::kBundleIdentifier, nullptr);
       } else {
         qvn_test::UseShippedBundle();
       }
     }},
    {"SetTheFallbackPath",
     [](int round) {
       QoSetupSetFallbackPath(qvn_test::kBundleIdentifier, round == 0 ? "/nonexistent" : nullptr);
     }},
};

class HeldResults : public ::testing::TestWithParam<SetUpCase> {
 protected:
  void SetUp() override {
    qvn_test::UseShippedBundle();
    UseSampleProfile("tiv-forge-tower.json");
  }
  void TearDown() override {
    QoSetupUseHostMachine(nullptr);
    QoSetupSetPreferredLanguages(nullptr);
    QoSetupSetCurrentLocale(nullptr);
    QoSetupSetFallbackPath(qvn_test::kBundleIdentifier, nullptr);
  }
  qvn_test::CapturedLines lines_;  // a host without a UUID says so
};

// On one thread, then on four at once (each holding its own results while the others switch).
void HoldAcrossSetUpCalls(const SetUpCase& setup) {
  const QoPoolToken pool = QoPoolPush();
  std::vector<Held> held = TakeResults();
  for (int round = 0; round < 2; ++round) {
    setup.set_up(round);
    for (int call = 0; call < 3; ++call) {
      const QoPoolToken inner = QoPoolPush();
      for (Held& again : TakeResults()) {
        if (again.owned) QoRelease(again.string);
      }
      QoPoolPop(inner);
    }
  }
  UseSampleProfile("tiv-forge-rack.json");  // frees whatever the last round replaced
  for (const Held& result : held) {
    EXPECT_EQ(Text(result.string), result.text) << result.name << " after " << setup.name;
    if (result.owned) QoRelease(result.string);
  }
  QoPoolPop(pool);
}

TEST_P(HeldResults, StayWhatTheyWereOnOneThread) { HoldAcrossSetUpCalls(GetParam()); }

TEST_P(HeldResults, StayWhatTheyWereOnFourThreads) {
  const SetUpCase& setup = GetParam();
  std::vector<std::thread> threads;
  for (int index = 0; index < 4; ++index) {
    threads.emplace_back([&setup] { HoldAcrossSetUpCalls(setup); });
  }
  for (std::thread& thread : threads) thread.join();
}

INSTANTIATE_TEST_SUITE_P(EachSetUpCall, HeldResults, ::testing::ValuesIn(kSetUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
