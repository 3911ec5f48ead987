// SPDX-License-Identifier: MIT
// `qvn info --explain` and the sources of `qvn info --json`: where each fact came from, why each
// source before gave nothing, in the chosen language; the UUID's source in every format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/qvn_runner.h"

namespace {

using Json = nlohmann::json;
using qvn_test::Lines;
using qvn_test::QvnRun;

// A captured system without firmware tables, with its installation's id.
class SnapshotWithoutTables {
 public:
  // Fills a scratch directory with the handful of files qvn reads on a Linux machine. Nothing goes
  // under sys/class/dmi, so a look for firmware data there finds no file and qvn has to fall back
  // to another source or leave the fact unknown.
  SnapshotWithoutTables() {
    // The `hypervisor` flag is the one sign of a virtual machine in these files, and the expected
    // reason "a virtual machine without firmware tables" depends on it.
    Write("proc/cpuinfo",
          "processor\t: 0\nvendor_id\t: GenuineTiv\ncpu family\t: 6\nmodel\t\t: 85\n"
          "model name\t: Tiv Xeon Gold 6130 CPU @ 2.10GHz\nflags\t\t: fpu hypervisor\n\n");
    Write("proc/meminfo", "MemTotal:        8048576 kB\n");
    Write("sys/devices/system/cpu/online", "0\n");
    // With no product_uuid in the snapshot, the Hardware UUID falls back to this id, so removing
    // it would leave that line without a source.
    Write("etc/machine-id", "6e1b2a0c93d44f57a2c81d0b7e3f9a41\n");
  }
  // `relative` must not start with a slash: joining an absolute path with `/` drops the left side,
  // and the file would land outside the scratch directory.
  void Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = directory_.path() / relative;
    // An ofstream creates a file but not its directories, so the parents have to exist before the
    // next line.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // qvn process starts.
    std::ofstream(file) << content;
  }
  std::string Sysroot() const { return "--sysroot " + directory_.path().string(); }

 private:
  qvn_test::ScratchDirectory directory_;
};

// The indented lines under the summary line that starts with `label`.
std::vector<std::string> ExplanationOf(const std::string& out, const std::string& label) {
  // Stays empty both when the label is missing and when nothing is indented below it.
  std::vector<std::string> under;
  // True while the last summary line seen was the one asked for.
  bool in = false;
  for (const std::string& line : Lines(out)) {
    // A line without four leading spaces is a summary line, and it switches collecting on or off.
    // `rfind(text, 0)` looks at position 0 alone, which makes it a prefix test.
    if (line.rfind("    ", 0) != 0) {
      in = line.rfind(label, 0) == 0;
    } else if (in) {
      under.push_back(line.substr(4));
    }
  }
  return under;
}

TEST(QvnExplain, EachLineSaysWhereItCameFromOrWhyItIsUnknown) {
  SnapshotWithoutTables snapshot;
  const QvnRun run = qvn_test::RunQvn(snapshot.Sysroot() + " --language en info --explain");
  ASSERT_EQ(run.status, 0) << run.out;
  // One source was tried and gave nothing, so there is no "read from" line after it.
  EXPECT_EQ(ExplanationOf(run.out, "Serial Number:"),
            std::vector<std::string>{
                "/sys/class/dmi/id/product_serial: not there (a virtual machine without firmware "
                "tables)"});
  // Order matters here: the source that failed comes first, the one that answered last.
  EXPECT_EQ(ExplanationOf(run.out, "Hardware UUID:"),
            (std::vector<std::string>{
                "/sys/class/dmi/id/product_uuid: not there (a virtual machine without firmware "
                "tables)",
                "read from: /etc/machine-id"}));
  EXPECT_EQ(ExplanationOf(run.out, "Logical Processors:"),
            std::vector<std::string>{"read from: /sys/devices/system/cpu/online"});
  EXPECT_EQ(run.out.find('*'), std::string::npos) << "no root-only source below another root";
}

// Without --explain the summary is the lines alone, as before.
TEST(QvnExplain, WithoutItTheSummaryIsUnchanged) {
  SnapshotWithoutTables snapshot;
  const QvnRun plain = qvn_test::RunQvn(snapshot.Sysroot() + " --language en info");
  const QvnRun explained = qvn_test::RunQvn(snapshot.Sysroot() + " --language en info --explain");
  // The explained output with its indented lines taken out; the line end is put back because
  // `Lines` splits it off.
  std::string kept;
  for (const std::string& line : Lines(explained.out)) {
    if (line.rfind("    ", 0) != 0) kept += line + "\n";
  }
  EXPECT_EQ(kept, plain.out);
  // Equality alone would also hold if both runs lost the same line, so the count is pinned as
  // well.
  EXPECT_EQ(Lines(plain.out).size(), 13u);
}

TEST(QvnExplain, InTheChosenLanguage) {
  SnapshotWithoutTables snapshot;
  const QvnRun german = qvn_test::RunQvn(snapshot.Sysroot() + " --language de info --explain");
  ASSERT_EQ(german.status, 0);
  // The four spaces and the line end make this match a whole explanation line, not a part of one.
  EXPECT_NE(german.out.find("    gelesen aus: /etc/machine-id\n"), std::string::npos) << german.out;
  EXPECT_NE(german.out.find(": nicht vorhanden (eine virtuelle Maschine ohne Firmware-Tabellen)"),
            std::string::npos)
      << german.out;
}

TEST(QvnExplain, OnlyForTheTextSummary) {
  // An empty object is a valid profile, so status 2 comes from combining --explain with --json.
  const QvnRun run =
      qvn_test::RunQvn("--machine " + qvn_test::WriteProfile("{}") + " info --json --explain");
  EXPECT_EQ(run.status, 2);
}

// A profile's facts come from its members; a member it lacks is absent.
TEST(QvnExplain, AProfilesFactsComeFromItsMembers) {
  const QvnRun run =
      qvn_test::RunQvn("--language en --machine " +
                       qvn_test::SampleProfile("tiv-forge-tower.json") + " info --explain");
  ASSERT_EQ(run.status, 0);
  // The source is spelled as the path through the profile: `registry`, the entry `IOService:/`,
  // then the property.
  EXPECT_EQ(
      ExplanationOf(run.out, "Serial Number:"),
      std::vector<std::string>{"read from: profile registry.IOService:/.IOPlatformSerialNumber"});
  EXPECT_EQ(ExplanationOf(run.out, "Hardware UUID:"),
            std::vector<std::string>{"read from: profile host_uuid"});
}

TEST(QvnSourcesJson, EveryFactWithItsOriginAndTheUUIDsSource) {
  SnapshotWithoutTables snapshot;
  const QvnRun run = qvn_test::RunQvn(snapshot.Sysroot() + " info --json");
  ASSERT_EQ(run.status, 0);
  const Json info = Json::parse(run.out);
  EXPECT_EQ(info.at("uuid_source"), "machine-id");
  const Json& sources = info.at("sources");
  for (const char* fact :
       {"model_name", "model_identifier", "processor", "packages", "cores", "logical_cpus",
        "memory", "memory_upgradable", "bus_speed", "serial_number", "configuration_code",
        "board_identifier", "hardware_uuid"}) {
    // Asserted first, because `at` on a missing key would throw and hide which fact it was.
    ASSERT_TRUE(sources.contains(fact)) << fact;
    EXPECT_TRUE(sources.at(fact).contains("from")) << fact;
    EXPECT_TRUE(sources.at(fact).at("tried").is_array()) << fact;
  }
  EXPECT_EQ(sources.at("memory").at("from"), "/proc/meminfo MemTotal");
  // Both sides are parsed JSON, so spacing and key order do not matter, but a second tried source
  // would fail this.
  EXPECT_EQ(sources.at("bus_speed").at("tried"),
            Json::parse(R"([{"source": "SMBIOS type 4 external clock", "reason": "absent",
                             "cause": "virtual-machine"}])"));
}

// A line made from a fact the firmware does not state names the source it was made from: a
// virtual machine's model name from its hypervisor, a container on a virtual machine from both.
TEST(QvnSourcesJson, AStatedFactHasASourceAndOneNotStatedNone) {
  SnapshotWithoutTables plain;
  SnapshotWithoutTables container_on_xen;
  container_on_xen.Write("sys/hypervisor/type", "xen\n");
  // The file is empty: its presence alone marks a container.
  container_on_xen.Write(".dockerenv", "");
  for (const SnapshotWithoutTables* snapshot : {&plain, &container_on_xen}) {
    const QvnRun run = qvn_test::RunQvn(snapshot->Sysroot() + " info --json");
    ASSERT_EQ(run.status, 0);
    const Json info = Json::parse(run.out);
    for (const auto& [fact, origin] : info.at("sources").items()) {
      // Null on one side must mean null on the other. A key in `sources` without a top-level key
      // of the same name makes `at` throw.
      EXPECT_EQ(info.at(fact).is_null(), origin.at("from").is_null()) << fact << ": " << origin;
    }
  }
  const Json sources =
      Json::parse(qvn_test::RunQvn(container_on_xen.Sysroot() + " info --json").out).at("sources");
  EXPECT_EQ(sources.at("model_name").at("from"), "/sys/hypervisor/type");
  EXPECT_EQ(sources.at("virtualization").at("from"), "/.dockerenv, /sys/hypervisor/type");
}

TEST(QvnPrometheusUUIDSource, ALabelOfTheInfoSampleWhereKnown) {
  SnapshotWithoutTables snapshot;
  const QvnRun host = qvn_test::RunQvn(snapshot.Sysroot() + " info --format prometheus");
  // The leading comma and the closing brace show that uuid_source is the last label and follows
  // others.
  EXPECT_NE(host.out.find(",uuid_source=\"machine-id\"} 1\n"), std::string::npos) << host.out;
  const QvnRun profile = qvn_test::RunQvn(
      "--machine " + qvn_test::SampleProfile("tiv-forge-tower.json") + " info --format prometheus");
  EXPECT_EQ(profile.out.find("uuid_source"), std::string::npos) << "a profile does not say";
}

}  // namespace
