// SPDX-License-Identifier: MIT
// What every qvn command shares: a write that does not reach standard output fails the run, the
// short options of its peers, a machine profile from standard input.
#include <gtest/gtest.h>

#include <string>

#include "support/qvn_runner.h"

namespace {

using qvn_test::QvnRun;

TEST(QvnOutput, ALostWriteExitsOneSayingWhy) {
  const std::string machine = "--machine " + qvn_test::SampleProfile("tiv-forge-tower.json");
  for (const char* words :
       {"info", "info --json", "info --format prometheus", "dump-profile",
        "call QVN_CopyCurrentCPUDescription", "call -J QVN_BusSpeedInHz", "--help", "--version"}) {
    const QvnRun run = qvn_test::RunQvnWithin("", machine + " " + words, ">/dev/full", true);
    EXPECT_EQ(run.status, 1) << words;
    EXPECT_EQ(run.out, "qvn: write error: No space left on device\n") << words;
  }
}

TEST(QvnOutput, ALostWriteOfTheLibrarysOwnTextFailsToo) {
  // The UUID note is the library's own write to standard output, before qvn prints anything.
  const std::string machine = qvn_test::WriteProfile("{}");
  const QvnRun run = qvn_test::RunQvnWithin("", "--machine " + machine + " call QVN_CopyHostUUID",
                                            ">/dev/full", true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("qvn: write error: ", 0), 0u) << run.out;
}

TEST(QvnOutput, ShortOptionsOfItsPeers) {
  const std::string machine = "--machine " + qvn_test::SampleProfile("tiv-forge-tower.json");
  const struct {
    const char* short_words;
    const char* long_words;
  } cases[] = {
      {"-V", "--version"},
      {"-h", "--help"},
      {"info -J", "info --json"},
      {"info --format json", "info --json"},
      {"info --format=text", "info"},
      {"call -J QVN_BusSpeedInHz", "call --json QVN_BusSpeedInHz"},
      // -J before the command is -J after it.
      {"-J info", "info -J"},
      {"--json info", "info --json"},
      {"-J call QVN_CopyRAMDescription 8589934592", "call -J QVN_CopyRAMDescription 8589934592"},
  };
  for (const auto& c : cases) {
    const QvnRun short_run = qvn_test::RunQvn(machine + " " + c.short_words);
    EXPECT_EQ(short_run.status, 0) << c.short_words;
    EXPECT_EQ(short_run.out, qvn_test::RunQvn(machine + " " + c.long_words).out) << c.short_words;
  }
  for (const char* words : {"info -J --format prometheus", "info --format xml", "info --format",
                            "-J info --format text", "-J dump-profile"}) {
    EXPECT_EQ(qvn_test::RunQvn(machine + " " + words).status, 2) << words;
  }
}

TEST(QvnOutput, MachineProfileFromStandardInput) {
  const std::string profile = qvn_test::SampleProfile("tiv-forge-tower.json");
  const QvnRun piped = qvn_test::RunQvnWithin("cat " + profile + " |", "--machine - info -J", "");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, qvn_test::RunQvn("--machine " + profile + " info -J").out);
  const QvnRun bad =
      qvn_test::RunQvnWithin("echo '{\"kernel\": 3}' |", "--machine - info", "", true);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "qvn: standard input: kernel: expected an object\n");
  // Longer than any profile may be: refused without reading on.
  const QvnRun endless =
      qvn_test::RunQvnWithin("head -c 17000000 /dev/zero |", "--machine - info", "", true);
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.out, "qvn: standard input: cannot read: File too large\n");
}

}  // namespace
