// SPDX-License-Identifier: MIT
// `qvn call` for the memory functions, run as a user would run the tool.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

// Passes command lines to the qvn tool on one fixed machine and checks printed output and exit
// status. The profile holds 8 GiB of memory, and its first "reg" record is nonzero, which selects
// the first "dimm-types" entry, DDR3.
constexpr const char* kMachine = R"({"kernel": {"6.24": 8589934592, "hw.cpufamily": 1},
  "registry": {"IODeviceTree:/memory": {
    "dimm-speeds": {"strings": ["1600 MHz", "1600 MHz"]},
    "dimm-types": {"strings": ["DDR3", "DDR3"]},
    "slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["DIMM0/BANK 0", "DIMM0/BANK 1"]}]},
    "reg": {"hex": "00000080 00000000 00000000 00000000"}}}})";

// The options that run qvn on kMachine.
std::string OnMachine() { return "--machine " + qvn_test::WriteProfile(kMachine); }

TEST(MemoryCli, CallsPrintTheResultsOfAllFiveFunctions) {
  // The first size is one byte short of 1 TiB, so it stays in GB and rounds up to 1,024.00. Disk
  // sizes use powers of ten, so the largest 64-bit value reads 18.45 EB. With --json, a number is
  // printed without quotes.
  const qvn_test::CallCase cases[] = {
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
  qvn_test::ExpectCalls(OnMachine(), cases);
}

TEST(MemoryCli, ASizeOutsideSixtyFourBitsIsAUsageError) {
  // This is 2 to the power 64, one more than the largest value accepted in the table above.
  const qvn_test::QvnRun run =
      qvn_test::RunQvn(OnMachine() + " call QVN_CopyRAMDescription 18446744073709551616");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

}  // namespace
