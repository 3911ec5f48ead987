// SPDX-License-Identifier: MIT
// `qvn info --format prometheus`: metrics node_exporter's textfile collector takes as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/qvn_runner.h"

namespace {

using qvn_test::QvnRun;

using qvn_test::WriteProfile;

// The shell's `command -v` exits with 0 when the program is on the path; its output is thrown away
// to keep the test log readable.
bool HavePromtool() { return std::system("command -v promtool >/dev/null 2>&1") == 0; }

// promtool's verdict on what qvn writes for `machine` (its output with its messages).
QvnRun CheckedByPromtool(const std::string& machine) {
  // `2>&1` puts promtool's messages into the captured output, where an empty string means it found
  // nothing to report.
  return qvn_test::RunQvnWithin("", "--machine " + machine + " info --format prometheus",
                                "| promtool check metrics 2>&1");
}

TEST(QvnPrometheus, EveryStatedFactIsAGaugeInEnglishAndPosixNumbers) {
  // The environment, the language and the locale all ask for German, yet the label must read "3.7
  // GHz" with a point, so that a series keeps its labels wherever qvn runs.
  const QvnRun run = qvn_test::RunQvnWithin("env LANG=de_DE.UTF-8",
                                            "--language de --locale de_DE --machine " +
                                                qvn_test::SampleProfile("tiv-forge-tower.json") +
                                                " info --format prometheus",
                                            "");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("# TYPE quorvane_info gauge\n"
                         "quorvane_info{model=\"Tiv Forge\",model_identifier=\"TivForge9,1\","
                         "processor=\"3.7 GHz 8-Core Intel Xeon E5\",serial=\"QX4HT7MK2PLV\","
                         "uuid=\"6E1B2A0C-93D4-4F57-A2C8-1D0B7E3F9A41\","
                         "board_id=\"Tiv-4B5C2A9E81F07D36\"} 1\n"),
            std::string::npos)
      << run.out;
  // The line ends on both sides pin a whole sample line: the name cannot match inside a comment
  // and the number cannot be the start of a longer one. True is written as 1.
  for (const char* sample :
       {"\nquorvane_memory_bytes 34359738368\n", "\nquorvane_cpu_frequency_hertz 3700000000\n",
        "\nquorvane_bus_frequency_hertz 100000000\n", "\nquorvane_cpu_packages 1\n",
        "\nquorvane_cpu_cores 8\n", "\nquorvane_memory_upgradable 1\n"}) {
    EXPECT_NE(run.out.find(sample), std::string::npos) << sample << run.out;
  }
  EXPECT_EQ(run.out.find("quorvane_logical_processors"), std::string::npos)
      << "not stated: no sample";
}

TEST(QvnPrometheus, NothingStatedLeavesTheInfoSampleAlone) {
  const QvnRun run =
      qvn_test::RunQvn("--machine " + WriteProfile("{}") + " info --format prometheus");
  ASSERT_EQ(run.status, 0);
  // Compared whole, so a HELP or TYPE line for a metric without a sample would fail. With no
  // labels the braces are left out too.
  EXPECT_EQ(run.out,
            "# HELP quorvane_info What the computer is; the value is always 1.\n"
            "# TYPE quorvane_info gauge\n"
            "quorvane_info 1\n");
}

TEST(QvnPrometheus, LabelValuesEscapeQuoteBackslashAndLineEnd) {
  // Unescaped twice on the way in: the raw string hands `\"` and `\\` to JSON, which yields a
  // plain quote and backslash. The label format escapes them again, so the expected text looks
  // like the input.
  const std::string machine = WriteProfile(R"({"kernel": {"6.2": "Tiv\"Forge\\9,1"},
          "registry": {"IOService:/": {"IOPlatformSerialNumber": "QX\"4\\H\nT7"}}})");
  const QvnRun run = qvn_test::RunQvn("--machine " + machine + " info --format prometheus");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(R"(model_identifier="Tiv\"Forge\\9,1")"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"(serial="QX\"4\\H\nT7")"), std::string::npos) << run.out;
  // Placed after the checks on qvn's own output, which therefore run even where promtool is
  // missing.
  if (!HavePromtool()) GTEST_SKIP() << "promtool (Debian package prometheus) is not installed";
  const QvnRun check = CheckedByPromtool(machine);
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(QvnPrometheus, PromtoolAcceptsTheSampleMachines) {
  if (!HavePromtool()) GTEST_SKIP() << "promtool (Debian package prometheus) is not installed";
  for (const char* name : {"tiv-forge-tower.json", "tiv-slate-builtin.json", "tiv-pilot.json"}) {
    const QvnRun check = CheckedByPromtool(qvn_test::SampleProfile(name));
    EXPECT_EQ(check.status, 0) << name << ": " << check.out;
    EXPECT_EQ(check.out, "") << name << ": lint findings";
  }
  // Two identical disks and GPUs, one of each named by the machine, and usable memory.
  const QvnRun check = CheckedByPromtool(WriteProfile(R"({
      "kernel": {"6.24": 17179869184, "hw.memsize_usable": 16642998272},
      "registry": {
        "IODeviceTree:/graphics": {"gpu-ids": {"hex": "1f4a3e92 1f4a3e92"},
                                   "gpu-addresses": {"strings": ["0000:00:02.0"]}},
        "IODeviceTree:/storage": {"disk-sizes": {"hex": "0000007470c06000 0000007470c06000"},
                                  "disk-devices": {"strings": ["nvme0n1"]}}}})"));
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "") << "lint findings";
}

}  // namespace
