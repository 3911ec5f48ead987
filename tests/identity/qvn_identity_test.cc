// SPDX-License-Identifier: MIT
// qvn on the sample machines: the identity calls as a user makes them.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

// Standard output of qvn run with `words`; standard error is discarded.
std::string QvnOutput(const std::string& words, int* status) {
  // The exit status goes out through the pointer, which is written without a check and so must not
  // be null.
  const qvn_test::QvnRun run = qvn_test::RunQvn(words);
  *status = run.status;
  return run.out;
}

std::string Profile(const char* name) { return qvn_test::SampleProfile(name); }

struct CliCase {
  // A sample file's name, which the test passes through Profile() before use. The call field holds
  // the function and its arguments in one string, since it is appended to the command line as it
  // stands.
  const char* profile;
  const char* call;
  const char* output;
};

TEST(QvnIdentityCalls, PrintWhatTheSampleMachinesAre) {
  // Outputs are compared whole, with the closing newline. In the QVN_CopyHostUUID row the error
  // text is part of standard output and has no newline of its own, so the JSON follows it
  // directly.
  const CliCase cases[] = {
      {"tiv-forge-rack.json", "QVN_GetComputerUniqueIdentfier",
       "{\"result\": \"Tiv-9B03E6F1C28A4D75\"}\n"},
      {"tiv-forge-tower.json", "QVN_GetComputerUniqueIdentfier",
       "{\"result\": \"Tiv-4B5C2A9E81F07D36\"}\n"},
      {"tiv-forge-config-lookup.json", "QVN_CopyMachineConfigurationCode",
       "{\"result\": \"PBC7\"}\n"},
      {"tiv-pilot.json", "QVN_CopyComputerModelName false",
       "{\"result\": \"Halvern Pilot System\"}\n"},
      {"tiv-pilot.json", "QVN_CopyComputerModelName true", "{\"result\": \"TivProto1,1\"}\n"},
      {"tiv-pilot.json", "QVN_CopyIOPlatformSerialNumberString", "{\"result\": null}\n"},
      {"tiv-pilot.json", "QVN_CopyHostUUID",
       "Unable to determine UUID for host. Error: 5 Input/output error{\"result\": null}\n"},
      {"tiv-slate-builtin.json", "QVN_IsPlatformFeatureEnabled 2", "{\"result\": true}\n"},
      {"tiv-slate-builtin.json", "QVN_IsPlatformFeatureEnabled 6", "{\"result\": false}\n"},
      {"tiv-slate-builtin.json", "QVN_PhysicalMemoryIsUpgradable", "{\"result\": false}\n"},
      {"tiv-forge-tower.json", "QVN_CopyFormattedSerialNumber", "{\"result\": \"QX4HT7MK2PLV\"}\n"},
  };
  for (const CliCase& c : cases) {
    int status = -1;
    const std::string out = QvnOutput(
        "--machine " + Profile(c.profile) + " --language en call --json " + c.call, &status);
    // A null result is no failure of the command: the rows that print null expect status 0 too.
    EXPECT_EQ(status, 0) << c.profile << " " << c.call;
    EXPECT_EQ(out, c.output) << c.profile << " " << c.call;
  }
}

TEST(QvnIdentityCalls, ConcurrentConfigurationCodeCallsAgree) {
  int status = -1;
  const std::string out =
      QvnOutput("--machine " + Profile("tiv-forge-config-lookup.json") +
                    " call --json --repeat 20 --threads 8 QVN_CopyMachineConfigurationCode",
                &status);
  EXPECT_EQ(status, 0);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test,
  // and what follows the mismatches count is left open. The 160 calls are 8 threads times 20
  // repeats.
  EXPECT_EQ(
      out.rfind("{\"result\": \"PBC7\", \"calls\": 160, \"threads\": 8, \"mismatches\": 0, ", 0),
      0u)
      << out;
}

}  // namespace
