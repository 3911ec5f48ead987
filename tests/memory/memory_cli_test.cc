// SPDX-License-Identifier: MIT
// `qvn call` for the memory functions, run as a user would run the tool.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

using ToolRun = qvn_test::QvnRun;

// Runs qvn with a machine profile and the given arguments (all plain words, no quoting needed).
ToolRun RunQvn(const std::string& profile_json, const std::string& arguments) {
  return qvn_test::RunQvn(
      "--machine " + qvn_test::WriteQuotedTempFile("memory.json", profile_json) + " " + arguments);
}

constexpr const char* kMachine = R"({"kernel": {"6.24": 8589934592, "hw.cpufamily": 1},
  "registry": {"IODeviceTree:/memory": {
    "dimm-speeds": {"strings": ["1600 MHz", "1600 MHz"]},
    "dimm-types": {"strings": ["DDR3", "DDR3"]},
    "slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["DIMM0/BANK 0", "DIMM0/BANK 1"]}]},
    "reg": {"hex": "00000080 00000000 00000000 00000000"}}}})";

struct CliCase {
  const char* arguments;
  const char* out;
};

TEST(MemoryCli, CallsPrintTheResultsOfAllFiveFunctions) {
  const CliCase cases[] = {
      {"--locale en_US call --json QVN_CopyRAMDescription 1099511627775",
       "{\"result\": \"1,024.00 GB\"}\n"},
      {"--locale en_US call --json QVN_CopyDiskSizeDescription 18446744073709551615",
       "{\"result\": \"18.45 EB\"}\n"},
      {"--locale de_DE call QVN_CopyDiskSizeDescription 1500000000", "1,5 GB\n"},
      {"call --json QVN_PhysicalMemorySize", "{\"result\": 8589934592}\n"},
      {"--locale en_US call QVN_CopyCurrentRAMDescription", "8 GB 1600 MHz\n"},
      {"--locale en_US call QVN_CopyCurrentRAMDescriptionWithType", "8 GB 1600 MHz DDR3\n"},
      {"--no-bundle call QVN_CopyCurrentRAMDescriptionWithType", "Quorvane 1600 MHz DDR3\n"},
  };
  for (const CliCase& c : cases) {
    const ToolRun run = RunQvn(kMachine, c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
  }
}

TEST(MemoryCli, ASizeOutsideSixtyFourBitsIsAUsageError) {
  const ToolRun run = RunQvn(kMachine, "call QVN_CopyRAMDescription 18446744073709551616");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

}  // namespace
