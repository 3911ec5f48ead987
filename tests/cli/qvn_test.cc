// SPDX-License-Identifier: MIT
// qvn as a user runs it: words in, text and exit status out.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

using qvn_test::CallCase;
using qvn_test::QvnRun;
using qvn_test::RunQvn;
using qvn_test::WriteProfile;

// The options of the call cases: `machine` in en_US.
std::string OnMachine(const std::string& machine) {
  // These options are shared by a whole table. A case may still name its own --locale: the de_DE
  // case below expects "2,66 GHz" although en_US is given here.
  return "--machine " + machine + " --locale en_US";
}

TEST(QvnCall, PrintsResultsAsTheContractFixes) {
  const std::string machine = WriteProfile(R"({"kernel": {"6.14": 133333333}})");
  // 2537499777 rounds to 2.54 GHz, and 0x9E8C6100 is 2660000000, a value too large for a signed
  // 32-bit integer. With neither bundle nor fallback the result is "Quorvane" whatever the number,
  // since there is no text to format it with.
  const CallCase cases[] = {
      {"call --json QVN_CopyBusSpeedDescription 2537499777", "{\"result\": \"2.54 GHz\"}\n"},
      {"--locale de_DE call QVN_CopyBusSpeedDescription 2660000000", "2,66 GHz\n"},
      {"--locale en_US call QVN_CopyBusSpeedDescription 0x9E8C6100", "2.66 GHz\n"},
      {"--no-bundle --no-fallback call QVN_CopyBusSpeedDescription 2660000000", "Quorvane\n"},
      {"--no-bundle --no-fallback call --json QVN_CopyBusSpeedDescription 1",
       "{\"result\": \"Quorvane\"}\n"},
      {"call --json QVN_BusSpeedInHz", "{\"result\": 133333333}\n"},
      {"call QVN_CopyCurrentBusSpeedDescription", "133 MHz\n"},
  };
  qvn_test::ExpectCalls(OnMachine(machine), cases);
}

TEST(QvnCall, ArgumentWordsAndResultsOnASampleMachine) {
  const std::string machine = qvn_test::SampleProfile("tiv-forge-tower.json");
  // 256 is 0x100 and -256 ends in 00, so both count as false and give the name; 0x101 ends in 01,
  // counts as true and gives the identifier. 0x8F0D1800 is 2400000000, so decimal and hex words
  // must lead to the same text.
  const CallCase cases[] = {
      // A boolean is decided by its lowest byte.
      {"call QVN_CopyComputerModelName 256", "Tiv Forge\n"},
      {"call QVN_CopyComputerModelName 0x101", "TivForge9,1\n"},
      {"call QVN_CopyComputerModelName -256", "Tiv Forge\n"},
      {"call QVN_CopyComputerModelName true", "TivForge9,1\n"},
      // The optional kind may be left out; a signed count takes a minus sign.
      {"call QVN_CopyCPUDescription 2 2400000000", "2 x 2.4 GHz Unknown\n"},
      {"call QVN_CopyCPUDescription 2 0x8F0D1800 Xeon", "2 x 2.4 GHz Xeon\n"},
      {"call --json QVN_IsPlatformFeatureEnabled 0xFFFFFFFF", "{\"result\": false}\n"},
  };
  qvn_test::ExpectCalls(OnMachine(machine), cases);
}

TEST(QvnCall, NoStringPrintsNothingAndJsonFollowsTheLibrarysOwnText) {
  // An empty profile has no serial number. That is a result and not an error: the status stays 0,
  // plain text prints not even a line end, and JSON prints null.
  const std::string machine = WriteProfile("{}");
  const QvnRun text = RunQvn("--machine " + machine + " call QVN_CopyIOPlatformSerialNumberString");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "");
  const QvnRun json =
      RunQvn("--machine " + machine + " call --json QVN_CopyIOPlatformSerialNumberString");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "{\"result\": null}\n");
  // The UUID failure note has no line end of its own: the result line stands right after it.
  const QvnRun uuid = RunQvn("--machine " + machine + " call --json QVN_CopyHostUUID");
  EXPECT_EQ(uuid.status, 0);
  const std::string tail = "{\"result\": null}\n";
  // Strictly greater, so the library's note must really be there; it also keeps the subtraction
  // below from wrapping around.
  ASSERT_GT(uuid.out.size(), tail.size()) << uuid.out;
  EXPECT_EQ(uuid.out.substr(uuid.out.size() - tail.size()), tail) << uuid.out;
  // The first line end is the last character, so note and result share a single line.
  EXPECT_EQ(uuid.out.find('\n'), uuid.out.size() - 1) << uuid.out;
}

TEST(QvnCall, RepeatedConcurrentCallsReportTheirFigures) {
  const std::string machine = WriteProfile(R"({"kernel": {"6.14": 100000000}})");
  // 50 repeats on each of 4 threads make the 200 calls expected below.
  const QvnRun run =
      RunQvn("--machine " + machine +
             " call --json --repeat 50 --threads 4 QVN_CopyCurrentBusSpeedDescription");
  ASSERT_EQ(run.status, 0);
  // Only the start is compared, because the seconds differ from run to run.
  EXPECT_EQ(
      run.out.rfind("{\"result\": \"100 MHz\", \"calls\": 200, \"threads\": 4, \"mismatches\": 0, "
                    "\"seconds\": ",
                    0),
      0u)
      << run.out;
}

TEST(QvnCall, UsageErrorsExitWithTwo) {
  // Numbers stand just past a limit: 4294967296 is one above the unsigned 32-bit range,
  // -2147483649 and 2147483648 lie one outside the signed one, and 18446744073709551616 is 2 to
  // the 64th, too large even for a boolean's word. The other rows are malformed words, wrong
  // argument counts, and unknown or incomplete commands and options.
  const char* cases[] = {
      "call QVN_CopyBusSpeedDescription 4294967296",  // outside the parameter's type
      "call QVN_CopyBusSpeedDescription -1",
      "call QVN_CopyBusSpeedDescription 0x",
      "call QVN_CopyCPUDescription -2147483649 1",  // below the signed type
      "call QVN_CopyCPUDescription 2147483648 1",
      "call QVN_CopyComputerModelName 18446744073709551616",
      "call QVN_CopyComputerModelName yes",
      "call --repeat 0 QVN_BusSpeedInHz",
      "call --threads 1025 QVN_BusSpeedInHz",
      "info --xml",
      "dump-profile extra",
      "call QVN_CopyBusSpeedDescription twelve",
      "call QVN_CopyBusSpeedDescription",      // missing argument
      "call QVN_CopyBusSpeedDescription 1 2",  // one too many
      "call QVN_NoSuchFunction",
      "frobnicate",
      "--machine",
      "--bogus info",
      "--bundle /dev/null/none info",
  };
  for (const char* words : cases) EXPECT_EQ(RunQvn(words).status, 2) << words;
}

// Endless devices are refused before a byte is read, naming the file, and nothing is called.
TEST(QvnMachine, DeviceAsProfileFailsAtOnceAsUnreadable) {
  // Neither device ever reaches an end, so a reader that waited for one would hang the test.
  for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
    const QvnRun run = RunQvn("--machine " + device + " info", true);
    EXPECT_EQ(run.status, 2) << device;
    EXPECT_NE(run.out.find(device + ": cannot read: not a regular file"), std::string::npos)
        << run.out;
    // No summary line may appear: the profile is refused before any fact is printed.
    EXPECT_EQ(run.out.find("Model"), std::string::npos) << run.out;
  }
}

TEST(QvnMachine, MalformedProfileIsRefusedNamingTheMember) {
  const std::string machine =
      WriteProfile(R"({"registry": {"IODeviceTree:/memory": {"reg": {"hex": "000"}}}})");
  const QvnRun run = RunQvn("--machine " + machine + " info", true);
  EXPECT_EQ(run.status, 2);
  // The message must lead to the exact member; names from the profile are quoted because they
  // contain colons and slashes of their own.
  EXPECT_NE(run.out.find("registry.\"IODeviceTree:/memory\".\"reg\".hex"), std::string::npos)
      << run.out;
  // WriteProfile's result is quoted for the command line; cutting the first and last character
  // leaves the bare path, which the message must name.
  EXPECT_NE(run.out.find(machine.substr(1, machine.size() - 2)), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Model"), std::string::npos) << "nothing may be called: " << run.out;
}

TEST(QvnMachine, UnreadableProfilesNeverCrash) {
  // The entries are an empty text, a wrong top-level type, a cut-off object, members of the wrong
  // type, an unknown member, bytes that are not UTF-8, and a malformed UUID. Asking for exactly 2
  // also catches a crash, which would end with another status.
  const char* profiles[] = {"",
                            "[]",
                            "{",
                            "{\"kernel\": 3}",
                            "{\"kernel\": {\"6.2\": [1]}}",
                            "{\"surprise\": {}}",
                            "\xff\xfe{}",
                            "{\"host_uuid\": \"xyz\"}"};
  for (const char* json : profiles) {
    const std::string machine = WriteProfile(json);
    EXPECT_EQ(RunQvn("--machine " + machine + " info").status, 2) << json;
  }
  EXPECT_EQ(RunQvn("--machine /nonexistent/profile.json info").status, 2);
}

TEST(QvnInfo, JsonHasEveryFactWithStableKeys) {
  const std::string machine = WriteProfile(R"({"kernel": {"6.14": 100000000}})");
  const QvnRun run = RunQvn("--machine " + machine + " info --json");
  ASSERT_EQ(run.status, 0);
  for (const char* key :
       {"model_name", "model_identifier", "processor", "memory", "memory_upgradable", "bus_speed",
        "serial_number", "configuration_code", "board_identifier", "hardware_uuid"}) {
    // Looks for the key with its quotes, colon and space, so the spacing of the output is fixed as
    // well.
    EXPECT_NE(run.out.find(std::string("\"") + key + "\": "), std::string::npos) << key;
  }
  EXPECT_NE(run.out.find("\"bus_speed\": \"100 MHz\""), std::string::npos) << run.out;
  // The profile states no host UUID, the case in which a direct call prints a note before its
  // result. Such text would make this output unreadable to a JSON parser.
  EXPECT_EQ(run.out.find("Unable to determine"), std::string::npos) << "stdout stays JSON";
}

TEST(QvnTool, HelpAndVersion) {
  EXPECT_EQ(RunQvn("--help").status, 0);
  const QvnRun version = RunQvn("--version");
  EXPECT_EQ(version.status, 0);
  // Only the start is checked, so the test survives a change of version number.
  EXPECT_EQ(version.out.rfind("qvn ", 0), 0u);
}

}  // namespace
