// SPDX-License-Identifier: MIT
// qvn calls of the processor functions, as a user runs them.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

// Runs the tool's call command on small written profiles and compares the printed text exactly,
// once as plain text and once as JSON. The first test hands a table of command words and expected
// output to ExpectCalls, with one set of options for every row. The second starts the tool itself,
// because there the library prints a message of its own ahead of the result.
TEST(QvnProcessorCalls, PrintTheProcessorTexts) {
  // The number in front of the clock is hw.packages (2), while the core count (4) appears as
  // "Quad-Core"; 2930000000 Hz becomes "2.93 GHz".
  const std::string machine = qvn_test::WriteProfile(
      R"({"kernel": {"machdep.cpu.core_count": 4, "hw.packages": 2, "hw.cpufrequency_max": 2930000000},
          "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}}}})");
  const qvn_test::CallCase cases[] = {
      {"call --json QVN_CopyCPUDescription 2 2660000000 'Quad-Core Intel Xeon'",
       "{\"result\": \"2 x 2.66 GHz Quad-Core Intel Xeon\"}\n"},
      {"call --json QVN_CopyCPUDescription 2 2400000000",
       "{\"result\": \"2 x 2.4 GHz Unknown\"}\n"},
      {"call QVN_CopyCPUDescription 6 2400000000 'Intel Core i5'", "6 x 2.4 GHz Intel Core i5\n"},
      {"call --json QVN_CopyCPUKind true", "{\"result\": \"Quad-Core Intel Core i7\"}\n"},
      {"call QVN_NumberOfCPUs", "2\n"},
      {"call QVN_CPUSpeedInHz", "2930000000\n"},
      {"call QVN_CopyCurrentCPUDescription", "2 x 2.93 GHz Quad-Core Intel Core i7\n"},
      {"call QVN_GetCurrentCPUDescriptionWithFormat 0", "Quad-Core Intel Core i7\n"},
      {"call QVN_GetCurrentCPUDescriptionWithFormat 0x10003", "2.93 GHz Quad-Core Intel Core i7\n"},
      {"--language de call QVN_GetLocalizedCPUDescriptionForCPUDescription 'Unknown Intel Xeon'",
       "Unbekannter Intel Xeon\n"},
      {"call --json QVN_GetLocalizedMarketingName", "{\"result\": \"\"}\n"},
      {"--no-bundle --no-fallback call QVN_CopyCurrentCPUDescription", "Quorvane\n"},
  };
  qvn_test::ExpectCalls("--machine " + machine + " --language en --locale en_US", cases);
}

TEST(QvnProcessorCalls, LengthMessageStandsBeforeTheResult) {
  const std::string machine = qvn_test::WriteProfile(R"({"kernel": {"machdep.cpu.core_count": 4},
          "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107FF"}}}})");
  const qvn_test::QvnRun run =
      qvn_test::RunQvn("--machine " + machine + " call --json QVN_CopyCPUKind false");
  EXPECT_EQ(run.status, 0);
  // The message has no line end, so the JSON follows on the same line. The kind is still found
  // from the three bytes 0107FF.
  EXPECT_EQ(run.out,
            "cpu-type data length incorrect size, expect 2, received 3"
            "{\"result\": \"Quad-Core Intel Core i7\"}\n");
}

}  // namespace
