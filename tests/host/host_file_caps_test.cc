// SPDX-License-Identifier: MIT
// Every host file is read within the cap of its kind, and only when it is a regular file: a
// longer file or a FIFO makes the fact absent instead of growing the read or blocking it.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "host/host_fixture.h"

namespace {

// Lowers a cap for the life of the object.
class LoweredCap {
 public:
  LoweredCap(QoFileKind kind, size_t cap) : kind_(kind) { QoSetupLimitFileReads(kind, cap); }
  ~LoweredCap() { QoSetupLimitFileReads(kind_, 0); }
  LoweredCap(const LoweredCap&) = delete;
  LoweredCap& operator=(const LoweredCap&) = delete;

 private:
  QoFileKind kind_;
};

std::string ModelAnswer() {
  QoStringRef key = qvn_test::MakeString("HWModelStr");
  std::string answer = qvn_test::Take(QoDeviceFactCopyAnswer(key));
  QoRelease(key);
  return answer;
}

struct CapCase {
  const char* name;
  QoFileKind kind;
  const char* file;
  std::string content;
  size_t cap_that_fits;
};

void PrintTo(const CapCase& test, std::ostream* out) { *out << test.name; }

class HostFileCapTest : public ::testing::TestWithParam<CapCase> {};

// What the fact reads from the file of the case; "<null>" or -1 when absent.
std::string Fact(const CapCase& test) {
  if (test.kind == kQoFileSystemTable) return std::to_string(host_test::ReadUnsigned("6.24", 8));
  if (test.kind == kQoFileCPUInfo) {
    return std::to_string(host_test::ReadUnsigned("hw.cpufrequency", 8));
  }
  return ModelAnswer();
}

TEST_P(HostFileCapTest, AFileLongerThanItsCapIsAbsent) {
  const CapCase& test = GetParam();
  host_test::FakeRoot root;
  root.Write(test.file, test.content);
  root.Use();
  std::string whole = Fact(test);
  {
    LoweredCap cap(test.kind, test.cap_that_fits);
    root.Use();  // processor facts are read once per host machine: read them again
    EXPECT_EQ(Fact(test), whole);
  }
  LoweredCap cap(test.kind, test.cap_that_fits - 1);
  root.Use();
  std::string absent = test.kind == kQoFileSysfsValue ? "<null>" : "-1";
  EXPECT_EQ(Fact(test), absent);
  EXPECT_NE(whole, absent);
  QoSetupUseHostMachine(nullptr);
}

const std::string kMeminfo = "MemTotal:       16318412 kB\nMemFree:         1000 kB\n";
const std::string kCPUInfo = "processor\t: 0\ncpu MHz\t\t: 2400.000\n\nprocessor\t: 1\n";

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostFileCapTest,
    ::testing::Values(CapCase{"sysfs_value", kQoFileSysfsValue, "sys/class/dmi/id/product_name",
                              "TivForge10,1\n", 13},
                      CapCase{"system_table", kQoFileSystemTable, "proc/meminfo", kMeminfo,
                              kMeminfo.size()},
                      // cpuinfo is read from the front: the first block must lie inside the cap.
                      CapCase{"cpuinfo_prefix", kQoFileCPUInfo, "proc/cpuinfo", kCPUInfo,
                              kCPUInfo.find("\n\n") + 1}),
    [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST(HostFiles, AFifoWhereAFileBelongsIsAbsentAndDoesNotBlock) {
  host_test::FakeRoot root;
  root.Write("sys/class/dmi/id/product_version", "1\n");  // makes the directory
  std::string fifo = (root.path() / "sys/class/dmi/id/product_name").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  root.Use();
  EXPECT_EQ(ModelAnswer(), "<null>");
  QoSetupUseHostMachine(nullptr);
}

}  // namespace
