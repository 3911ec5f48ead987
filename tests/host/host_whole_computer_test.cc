// SPDX-License-Identifier: MIT
// The rest of the computer on the three fake roots of tests/host/roots (a laptop with an
// integrated and a sleeping discrete GPU, NVMe and a hard disk; a KVM guest without DMI; an
// Arm board with a device-tree GPU): what the host states, what the library makes of it, and
// what a dump of it replays.
#include <gtest/gtest.h>

#include <string>

#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using host_test::Kernel;
using host_test::Property;

// The parameterized tests point the library at one recorded root after another and compare five
// user-facing descriptions with a table, first read directly and then from a replay of the
// machine's own dump. The raw tests look beneath those descriptions at the property bytes, and one
// repeats some of them in German. The chosen machine, languages and locale are shared library
// state, so a test has to choose its root before asking anything and puts the machine back to "/"
// at its end.
std::string RootPath(const std::string& name) {
  return std::string(QVN_TEST_SOURCE_DIR) + "/tests/host/roots/" + name;
}

struct Described {
  std::string model, graphics, storage, firmware, virtualization;
};

// The values fill Described by position, so this order has to match the order of its fields. All
// five are strings: two swapped entries would still compile and show up just as wrong
// descriptions.
Described Describe() {
  return {qvn_test::Take(QVN_CopyComputerModelName(false)),
          qvn_test::Take(QVN_CopyGraphicsDescription()),
          qvn_test::Take(QVN_CopyStorageDescription()),
          qvn_test::Take(QVN_CopyFirmwareDescription()),
          qvn_test::Take(QVN_CopyVirtualizationDescription())};
}

struct RootCase {
  const char* root;
  Described described;
  // Written as Property() renders it, with the "string:" prefix, while kernel_release is the bare
  // text that Kernel() gives.
  const char* os_name;
  const char* kernel_release;
};

// "<null>" and an empty string are different expectations: the guest's graphics are "<null>", the
// laptop's virtualization is empty. The quotes in the Arm board's system name also have to survive
// the dump and its replay.
const RootCase kRoots[] = {
    {"laptop",
     {"Tivworks Tiv Slate 14", "HDV Vireo HX 40 Mobile and Tivworks Tivra 620 Graphics",
      "512.11 GB SSD + 2 TB HDD", "Halvern 1.24.0 (2023-05-12)", ""},
     "string:Halvern OS 3 (Tessel)",
     "6.1.0-tiv"},
    {"kvm-guest",
     {"KVM Virtual Machine", "<null>", "21.47 GB Virtual Disk", "<null>", "KVM Virtual Machine"},
     "string:Halvern OS 3 Server",
     "6.1.0-tiv-cloud"},
    {"arm-board",
     {"Tiv Pilot Board", "Tiv Tivra G7", "31.27 GB SSD", "Halvern Boot Firmware 2024.01-halvern",
      ""},
     "string:Halvern OS 3 for \"Pilot\"",
     "6.6.0-tiv-arm64"},
};

class WholeComputer : public ::testing::TestWithParam<RootCase> {
 protected:
  // The expected texts hold English words and decimal points, so language and locale are fixed
  // here; under German settings 512.11 becomes 512,11.
  void SetUp() override {
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("en");
    QoSetupSetCurrentLocale("en_US");
  }
  // Runs even when an ASSERT ends the test early, so the next test does not start on this fake
  // root.
  void TearDown() override { QoSetupUseHostMachine("/"); }
};

// The description is taken once and checked with EXPECT, so one wrong field does not hide the
// others.
void ExpectDescribed(const Described& expected) {
  const Described got = Describe();
  EXPECT_EQ(got.model, expected.model);
  EXPECT_EQ(got.graphics, expected.graphics);
  EXPECT_EQ(got.storage, expected.storage);
  EXPECT_EQ(got.firmware, expected.firmware);
  EXPECT_EQ(got.virtualization, expected.virtualization);
}

TEST_P(WholeComputer, StatesAndDescribesTheRestOfTheComputer) {
  const RootCase& root = GetParam();
  QoSetupUseHostMachine(RootPath(root.root).c_str());
  ExpectDescribed(root.described);
  EXPECT_EQ(Property("IOService:/", "os-name"), root.os_name);
  EXPECT_EQ(Kernel("kern.osrelease", 1024), root.kernel_release);
}

TEST_P(WholeComputer, ItsDumpReplaysTheSameDescriptions) {
  const RootCase& root = GetParam();
  QoSetupUseHostMachine(RootPath(root.root).c_str());
  std::string dump;
  // An ASSERT, because the comparisons that follow say something about the replay just when the
  // replay succeeded.
  ASSERT_TRUE(host_test::ReplayOwnDump(&dump));
  ExpectDescribed(root.described);
  EXPECT_EQ(Property("IOService:/", "os-name"), root.os_name);
}

INSTANTIATE_TEST_SUITE_P(Roots, WholeComputer, ::testing::ValuesIn(kRoots), [](const auto& info) {
  std::string name = info.param.root;
  // GoogleTest allows no dashes in parameter names, so "kvm-guest" becomes "kvm_guest".
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
});

TEST(WholeComputerRaw, LaptopStatesIdsKindsAndSizes) {
  QoSetupUseHostMachine(RootPath("laptop").c_str());
  // Bus order: the processor's graphics at 00:02.0, then the card at 01:00.0.
  EXPECT_EQ(Property("IODeviceTree:/graphics", "gpu-ids"), "data:1F4A3E921E2B1C8D");
  EXPECT_EQ(Property("IODeviceTree:/graphics", "gpu-kinds"),
            "data:696E7465677261746564006469736372657465"
            "00");
  // Each size takes eight bytes, sixteen hex digits, with no separator. The text lists instead end
  // each entry with a 00 byte, and entries at the same position belong to the same disk.
  EXPECT_EQ(Property("IODeviceTree:/storage", "disk-sizes"),
            "data:"
            "000000773C256000"
            "000001D1C1116000");
  EXPECT_EQ(Property("IODeviceTree:/storage", "disk-kinds"),
            "data:53534400484444"
            "00");
  EXPECT_EQ(Property("IODeviceTree:/storage", "disk-models"),
            "data:544956204E56353132"
            "00"
            "48414C5645524E20484432303030"
            "00");
  EXPECT_EQ(Property("IODeviceTree:/storage", "disk-devices"),
            "data:6E766D65306E3100"  // nvme0n1
            "73646100");             // sda
  EXPECT_EQ(Property("IODeviceTree:/efi", "firmware-date"), "string:2023-05-12");
  // "none" is what Property() gives for an absent property.
  EXPECT_EQ(Property("IOService:/", "hypervisor"), "none");
  EXPECT_EQ(Property("IOService:/", "container"), "none");
  QoSetupUseHostMachine("/");
}

// A dump holds the disks' kernel names and the GPUs' addresses, and its replay states them.
TEST(WholeComputerRaw, ADumpKeepsDeviceNamesAndAddresses) {
  QoSetupUseHostMachine(RootPath("laptop").c_str());
  // Taken before the replay, because afterwards the same questions are answered from the dump.
  const std::string devices = Property("IODeviceTree:/storage", "disk-devices");
  const std::string addresses = Property("IODeviceTree:/graphics", "gpu-addresses");
  std::string dump;
  ASSERT_TRUE(host_test::ReplayOwnDump(&dump));
  EXPECT_NE(dump.find("\"disk-devices\""), std::string::npos);
  EXPECT_NE(dump.find("\"gpu-addresses\""), std::string::npos);
  EXPECT_EQ(Property("IODeviceTree:/storage", "disk-devices"), devices);
  EXPECT_EQ(Property("IODeviceTree:/graphics", "gpu-addresses"), addresses);
  // Equality before and after would also hold if both were absent; the literal bytes rule that out
  // for the addresses.
  EXPECT_EQ(addresses,
            "data:303030303A30303A30322E3000"  // 0000:00:02.0
            "303030303A30313A30302E3000");     // 0000:01:00.0
  QoSetupUseHostMachine("/");
}

TEST(WholeComputerRaw, GermanJoinsAndNamesInItsOwnWords) {
  qvn_test::UseShippedBundle();
  // Language and locale are set separately: the joining word "und" is a matter of language, the
  // decimal comma one of number format.
  QoSetupSetPreferredLanguages("de");
  QoSetupSetCurrentLocale("de_DE");
  QoSetupUseHostMachine(RootPath("laptop").c_str());
  EXPECT_EQ(qvn_test::Take(QVN_CopyGraphicsDescription()),
            "HDV Vireo HX 40 Mobile und Tivworks Tivra 620 Graphics");
  EXPECT_EQ(qvn_test::Take(QVN_CopyStorageDescription()), "512,11 GB SSD + 2 TB HDD");
  QoSetupUseHostMachine(RootPath("kvm-guest").c_str());
  EXPECT_EQ(qvn_test::Take(QVN_CopyVirtualizationDescription()), "KVM virtuelle Maschine");
  EXPECT_EQ(qvn_test::Take(QVN_CopyStorageDescription()), "21,47 GB Virtueller Datenträger");
  // These settings outlast the test, so English is put back along with the machine.
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
  QoSetupUseHostMachine("/");
}

}  // namespace
