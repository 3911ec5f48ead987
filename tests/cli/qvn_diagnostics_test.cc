// SPDX-License-Identifier: MIT
// qvn's own voice: what the library writes while qvn tells what the machine is reaches the user
// as "qvn: ..." on standard error, once, and only where it adds to the summary (-v: every line);
// `qvn call` keeps the library's lines as they are; qvn without a command is `qvn info`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/qvn_runner.h"

namespace {

using qvn_test::QvnRun;

// Standard error alone (standard output is discarded).
QvnRun RunForStderr(const std::string& words) {
  return qvn_test::RunQvnWithin("", words, ">/dev/null", true);
}

QvnRun RunForStdout(const std::string& words) { return qvn_test::RunQvn(words); }

// The lines in order of text: which fact the library is asked first is not the point here.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = qvn_test::Lines(text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(QvnDiagnostics, LibraryLinesReachInfoAsQvnsOwnWhereTheyAddSomething) {
  // A serial number of the wrong kind, a processor kind of one byte, no UUID.
  const std::string malformed = qvn_test::WriteProfile(
      R"({"registry": {"IOService:/": {"IOPlatformSerialNumber": {"hex": "01"}},)"
      R"( "IODeviceTree:/cpus": {"cpu-type": {"hex": "01"}}},)"
      R"( "kernel": {"hw.cpufrequency": 2000000000}})");
  const std::string pilot = qvn_test::SampleProfile("tiv-pilot.json");  // no UUID, error 5
  const std::string override = qvn_test::SampleProfile("tiv-mini-override.json");
  const struct {
    std::string words;
    std::string stderr_text;  // these lines, in any order
  } cases[] = {
      // The UUID note restates "Hardware UUID: unknown"; the override's trace and its raw data
      // add nothing either.
      {"--machine " + pilot + " info", ""},
      {"--machine " + override + " info", ""},
      {"--machine " + pilot + " info --json", ""},
      {"--machine " + pilot + " info --format prometheus", ""},
      // Malformed machine data: each note once, although the serial number is asked twice.
      {"--machine " + malformed + " info",
       "qvn: cpu-type data length incorrect size, expect 2, received 1\n"
       "qvn: Value for \"serial-number\" property is not a QoData.\n"},
      // -v (before or after the command): every line, as often as the library writes it.
      {"-v --machine " + pilot + " info",
       "qvn: Unable to determine UUID for host. Error: 5 Input/output error\n"},
      {"--machine " + override + " info --verbose",
       "qvn: <QoData>{length = 1, bytes = 0x02}\n"
       "qvn: OVERRIDE IS SET, Override Exists and is set to: 1\n"},
  };
  for (const auto& c : cases) {
    const QvnRun run = RunForStderr(c.words);
    EXPECT_EQ(run.status, 0) << c.words;
    EXPECT_EQ(SortedLines(run.out), SortedLines(c.stderr_text)) << c.words << ":\n" << run.out;
  }
}

TEST(QvnDiagnostics, StandardOutputHoldsOnlyTheSummary) {
  const std::string pilot = qvn_test::SampleProfile("tiv-pilot.json");
  for (const std::string& words :
       {"-v --machine " + pilot + " info", "--machine " + pilot + " -v"}) {
    const QvnRun run = RunForStdout(words);
    ASSERT_EQ(run.status, 0) << words;
    EXPECT_EQ(run.out.rfind("Model Name:", 0), 0u) << words << ":\n" << run.out;
    EXPECT_EQ(run.out.find("Unable to determine"), std::string::npos) << words;
  }
  const QvnRun json = RunForStdout("--machine " + pilot + " -v info --json");
  EXPECT_EQ(json.out.rfind("{\"schema\": 1", 0), 0u) << json.out;
}

TEST(QvnDiagnostics, CallKeepsTheLibrarysLinesAsTheyAre) {
  // The note is part of the function's answer: on standard output, unprefixed, without a line
  // end, before the result; -v changes nothing.
  const std::string pilot = qvn_test::SampleProfile("tiv-pilot.json");
  for (const char* verbose : {"", "-v "}) {
    const QvnRun out =
        RunForStdout(std::string(verbose) + "--machine " + pilot + " call --json QVN_CopyHostUUID");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out,
              "Unable to determine UUID for host. Error: 5 Input/output error{\"result\": null}\n");
    EXPECT_EQ(
        RunForStderr(std::string(verbose) + "--machine " + pilot + " call QVN_CopyHostUUID").out,
        "");
  }
  // A word "-v" after the function is the function's argument.
  EXPECT_EQ(
      RunForStdout("--language en call QVN_GetLocalizedCPUDescriptionForCPUDescription -v").out,
      "-v\n");
}

TEST(QvnDiagnostics, NoCommandIsInfo) {
  const std::string tower = qvn_test::SampleProfile("tiv-forge-tower.json");
  const struct {
    std::string bare;
    std::string info;
  } cases[] = {
      {"--machine " + tower, "--machine " + tower + " info"},
      {"--machine " + tower + " --language de", "--machine " + tower + " --language de info"},
      {"-J --machine " + tower, "--machine " + tower + " info --json"},
  };
  for (const auto& c : cases) {
    const QvnRun bare = RunForStdout(c.bare);
    const QvnRun info = RunForStdout(c.info);
    EXPECT_EQ(bare.status, 0) << c.bare;
    EXPECT_EQ(bare.out, info.out) << c.bare;
    EXPECT_FALSE(bare.out.empty()) << c.bare;
  }
}

}  // namespace
