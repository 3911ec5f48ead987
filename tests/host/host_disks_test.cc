// SPDX-License-Identifier: MIT
// The fixed disks of a host: walked again whenever the kernel's partition table changes, and on
// every call where there is no table to go by or an md array could change without it.
#include <gtest/gtest.h>

#include <string>

#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using host_test::FakeRoot;

void AddDisk(const FakeRoot& root, const std::string& name, const std::string& sectors) {
  const std::string folder = "sys/block/" + name + "/";
  root.Write(folder + "size", sectors + "\n");
  root.Write(folder + "removable", "0\n");
  root.Write(folder + "queue/rotational", "1\n");
  root.Write(folder + "device/model", "Halvern Disk\n");
}

std::string Partitions(const std::string& lines) {
  return "major minor  #blocks  name\n\n" + lines;
}

class HostDisks : public ::testing::Test {
 protected:
  void SetUp() override {
    qvn_test::UseShippedBundle();
    AddDisk(root_, "sda", "1953525168");  // 1 TB
  }
  void TearDown() override { QoSetupUseHostMachine("/"); }
  static std::string Storage() { return qvn_test::Take(QVN_CopyStorageDescription()); }
  FakeRoot root_;
};

TEST_F(HostDisks, AChangedPartitionTableIsWalkedAgain) {
  root_.Write("proc/partitions", Partitions("   8        0  976762584 sda\n"));
  root_.Use();
  EXPECT_EQ(Storage(), "1 TB HDD");
  // A disk the kernel's table does not name yet is not looked for.
  AddDisk(root_, "sdb", "3907029168");
  EXPECT_EQ(Storage(), "1 TB HDD");
  root_.Write("proc/partitions", Partitions("   8        0  976762584 sda\n"
                                            "   8       16 1953514584 sdb\n"));
  EXPECT_EQ(Storage(), "1 TB HDD + 2 TB HDD");
  // A size that changes changes the table too.
  root_.Write("sys/block/sda/size", "3907029168\n");
  root_.Write("proc/partitions", Partitions("   8        0 1953514584 sda\n"
                                            "   8       16 1953514584 sdb\n"));
  EXPECT_EQ(Storage(), "2 TB HDD + 2 TB HDD");
}

TEST_F(HostDisks, WithoutATableOrWithAnArrayEveryCallWalks) {
  const struct {
    const char* name;
    const char* partitions;  // nullptr: no table
  } cases[] = {
      {"no table", nullptr},
      {"an md array", "   8        0  976762584 sda\n   9        0  976762584 md0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRoot root;
    AddDisk(root, "sda", "1953525168");
    if (c.partitions != nullptr) root.Write("proc/partitions", Partitions(c.partitions));
    root.Use();
    EXPECT_EQ(Storage(), "1 TB HDD");
    AddDisk(root, "sdb", "3907029168");
    EXPECT_EQ(Storage(), "1 TB HDD + 2 TB HDD");
  }
}

}  // namespace
