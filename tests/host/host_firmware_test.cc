// SPDX-License-Identifier: MIT
// What real firmware states about memory modules and the computer's name, on fake roots: the
// configured module speed and the extended fields, devices of a missing array, soldered-memory
// evidence, the maker's product name, sums that would wrap, SMBIOS dumps, and qvn's --sysroot
// and --from-dump.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "host/smbios_builder.h"
#include "quorvane.h"
#include "support/fixtures.h"
#include "support/qvn_runner.h"

namespace {

using host_test::Data;
using host_test::Fact;
using host_test::FakeRoot;
using host_test::Kernel;
using host_test::Property;
using host_test::SmbiosTable;
using host_test::Texts;
using host_test::WriteDmi;

// Builds small fake machines from SMBIOS tables, DMI identity files, udev properties or
// device-tree files, then checks what the library answers about each. AddSystemArray and AddDevice
// fill a table, and UseTable or the tests themselves write it below a FakeRoot. The root's Use
// then makes that directory the machine in use, so a test writes its files first and asks through
// Kernel, Property, Fact or the public calls afterwards. Dump and IdentityTable make whole
// firmware dumps for UseHostAt and for runs of qvn. The machine in use is shared by the process,
// which is why many tests end by setting it again with a null root.
constexpr uint8_t kDDR4 = 0x1A;
constexpr uint8_t kDIMM = 0x09;
// 0x5C is 92 bytes, just enough for the last field AddDevice writes: four bytes at 0x58.
constexpr uint8_t kRecordOf33 = 0x5C;  // an SMBIOS 3.3 memory device, extended speeds included

// One populated memory device of `length` bytes in a system-memory array; fields past the
// record's length are left out, as firmware of an older version leaves them.
struct Device {
  // Decides which of the later fields reach the record at all. A value set in a field beyond this
  // length is dropped by AddDevice without notice.
  uint8_t length = kRecordOf33;
  uint16_t size = 8192;  // MB
  // Counts only when `size` is 0x7FFF, the value by which SMBIOS sends the reader to this field;
  // it is in MB too.
  uint32_t extended_size = 0;
  uint16_t speed = 0;
  // Zero means unknown here, and so does a zero `speed`. 0xFFFF in either sends the reader to the
  // matching extended field.
  uint16_t configured = 0;
  uint32_t extended_speed = 0;
  uint32_t extended_configured = 0;
  uint8_t type = kDDR4;
  uint8_t form_factor = kDIMM;
  // The default locator and bank say nothing of soldering, so a test that changes one of them
  // changes the only wording that could be evidence.
  const char* locator = "DIMM 0";
  const char* bank = "BANK 0";
};

// Adds a type 17 record that points at `array`, which need not be the handle of a record in the
// table. The fields up to 0x12 are written whatever the length is, so `device.length` must be at
// least 0x13. The later ones go through the two length-checked helpers.
std::vector<uint8_t>& AddDevice(SmbiosTable& table, uint16_t array, const Device& device) {
  std::vector<uint8_t>& record = table.Add(17, device.length, {device.locator, device.bank});
  SmbiosTable::Word(record, 0x04, array);
  SmbiosTable::Word(record, 0x0C, device.size);
  record[0x0E] = device.form_factor;
  // The text fields hold 1-based numbers into the record's own strings: 1 is the locator and 2 the
  // bank, in the order they were given to Add.
  record[0x10] = 1;
  record[0x11] = 2;
  record[0x12] = device.type;
  auto put_word = [&](size_t at, uint16_t value) {
    // The whole word must fit. With length 0x22 the configured speed at 0x20 ends exactly at the
    // record's end and is written; with 0x1C it is left out, since writing it would land outside
    // the formatted part.
    if (at + 2 <= device.length) SmbiosTable::Word(record, at, value);
  };
  auto put_dword = [&](size_t at, uint32_t value) {
    if (at + 4 <= device.length) SmbiosTable::DWord(record, at, value);
  };
  put_word(0x15, device.speed);
  put_dword(0x1C, device.extended_size);
  put_word(0x20, device.configured);
  put_dword(0x54, device.extended_speed);
  put_dword(0x58, device.extended_configured);
  return record;
}

// Returns the new array's handle for AddDevice. In calls such as AddDevice(table,
// AddSystemArray(table), device) the argument is evaluated first, so the array's record comes
// before its device's.
uint16_t AddSystemArray(SmbiosTable& table) {
  std::vector<uint8_t>& array = table.Add(16, 0x17);
  array[0x05] = 0x03;  // system memory
  return SmbiosTable::Handle(array);
}

// The table has to be on disk before Use, because firmware is read once per host machine and a
// later write would go unseen.
void UseTable(const FakeRoot& root, const SmbiosTable& table) {
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
  root.Use();
}

// --- Module speed and size.

struct SpeedCase {
  const char* name;
  Device device;
  const char* speeds;  // "dimm-speeds" of the one module, "none" when absent
};

// Walks the choice of speed: the configured one, else the rated one, each taken from its extended
// field when the word holds 0xFFFF. With both words at 0xFFFF and extended values 72000 and 68000,
// the configured 68000 is the answer. In the 0x28-byte record the word promises an extended speed,
// but offset 0x54 lies beyond the record, so no property is stated rather than 65535 MHz.
TEST(HostFirmwareMemory, ModuleSpeedIsTheConfiguredOneElseTheRatedOne) {
  // The extended speeds default to 0, so a case names them only when its words point to them.
  auto with = [](uint8_t length, uint16_t speed, uint16_t configured, uint32_t extended_speed = 0,
                 uint32_t extended_configured = 0) {
    Device device;
    device.length = length;
    device.speed = speed;
    device.configured = configured;
    device.extended_speed = extended_speed;
    device.extended_configured = extended_configured;
    return device;
  };
  const SpeedCase cases[] = {
      {"runs slower than rated", with(kRecordOf33, 2667, 2400), "2400 MHz"},
      {"configured speed unknown", with(kRecordOf33, 2400, 0), "2400 MHz"},
      {"rated past 65534 MT/s", with(kRecordOf33, 0xFFFF, 0, 70000), "70000 MHz"},
      {"configured past 65534 MT/s", with(kRecordOf33, 0xFFFF, 0xFFFF, 72000, 68000), "68000 MHz"},
      {"extended field's reserved bit", with(kRecordOf33, 0xFFFF, 0, 0x80000000u | 9600),
       "9600 MHz"},
      {"SMBIOS 2.7 record", with(0x22, 2133, 1866), "1866 MHz"},
      {"SMBIOS 2.6 record, no configured speed", with(0x1C, 1333, 0), "1333 MHz"},
      {"extended speed promised but the record ends", with(0x28, 0xFFFF, 0), "none"},
  };
  for (const SpeedCase& test : cases) {
    // A fresh root for each case keeps one case's files from answering for the next, and its
    // destructor checks the reads made during that case.
    FakeRoot root;
    SmbiosTable table;
    AddDevice(table, AddSystemArray(table), test.device);
    UseTable(root, table);
    // Comparing with a std::string compares the characters; two plain `const char*` would compare
    // addresses.
    std::string expected = test.speeds == std::string("none") ? "none" : Data(Texts({test.speeds}));
    EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"), expected) << test.name;
  }
}

// Module 0 states both speeds and gives 2400; module 1 has no configured speed and gives its rated
// 2667. The answer lists the modules in index order, so each falls back on its own.
TEST(HostFirmwareMemory, UdevConfiguredSpeedWinsOverTheRatedOne) {
  FakeRoot root;
  root.Write("run/udev/data/+dmi:id",
             "E:MEMORY_DEVICE_0_SIZE=17179869184\nE:MEMORY_DEVICE_0_SPEED_MTS=2667\n"
             "E:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=2400\nE:MEMORY_DEVICE_0_TYPE=DDR4\n"
             "E:MEMORY_DEVICE_1_SIZE=8589934592\nE:MEMORY_DEVICE_1_SPEED_MTS=2667\n"
             "E:MEMORY_DEVICE_1_TYPE=DDR4\n");
  root.Use();
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"), Data(Texts({"2400 MHz", "2667 MHz"})));
}

TEST(HostFirmwareMemory, ExtendedSizeCountsPast32GiB) {
  FakeRoot root;
  SmbiosTable table;
  Device big;
  // 0x7FFF is not a size of 32767 MB but the mark that the extended field holds it.
  big.size = 0x7FFF;
  // 64 * 1024 is 65536 MB, or 68719476736 bytes. If the reserved bit were counted, the size would
  // grow by 2^31 MB.
  big.extended_size = 0x80000000u | (64 * 1024);  // 64 GiB; bit 31 is reserved
  AddDevice(table, AddSystemArray(table), big);
  UseTable(root, table);
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(64ull << 30));
}

// Some virtual machines point every memory device at an array handle that does not exist;
// those devices are still the system's memory. Devices of a video array are not.
TEST(HostFirmwareMemory, DevicesOfAMissingArrayAreSystemMemory) {
  FakeRoot root;
  SmbiosTable table;
  std::vector<uint8_t>& video = table.Add(16, 0x17);
  video[0x05] = 0x04;  // video memory
  // The handle is kept as a number, so the later AddDevice call no longer needs the reference to
  // the array's record.
  const uint16_t video_array = SmbiosTable::Handle(video);
  AddSystemArray(table);
  Device module;
  module.size = 1024;
  module.type = 0x07;  // RAM
  // 0x0025 is meant to match neither array in this table, which makes it the missing one.
  AddDevice(table, 0x0025, module);
  Device empty = module;
  // Size 0 is an empty slot: it adds nothing to the sum but still has its place in the "reg" value
  // below.
  empty.size = 0;
  AddDevice(table, 0x0025, empty);
  AddDevice(table, video_array, module);
  UseTable(root, table);
  // One module of 1024 MB counts, giving 1 GiB. If the video array's module were counted as well,
  // the sum would be 2 GiB.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(1ull << 30));
  // The first eight bytes are 0x40000000, high byte first, for the module; the next eight are zero
  // for the empty slot. Nothing follows for the video module.
  EXPECT_EQ(Property("IODeviceTree:/memory", "reg"),
            "data:0000000040000000"
            "0000000000000000");
}

// Module sizes that add up past 2^64 bytes are nonsense: the sum is unreadable and the kernel's
// own figure stands, instead of a wrapped "8 GB".
TEST(HostFirmwareMemory, SizesThatWouldWrapFallBackToTheKernelsFigure) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemTotal:       16318412 kB\n");
  root.Write("run/udev/data/+dmi:id",
             "E:MEMORY_DEVICE_0_SIZE=9223372036854775808\n"
             "E:MEMORY_DEVICE_1_SIZE=9223372036854775808\n"
             "E:MEMORY_DEVICE_2_SIZE=8589934592\n");
  root.Use();
  // The kernel's kB are units of 1024 bytes, so 16318412 kB is 16710053888 bytes.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(16318412ull * 1024));

  // 2^64 - 2 plus 1 is 2^64 - 1, the highest value 64 bits hold. The test writes no meminfo under
  // this root, so the expected figure comes from the modules.
  FakeRoot largest;  // the largest sum that fits is still a sum
  largest.Write("run/udev/data/+dmi:id",
                "E:MEMORY_DEVICE_0_SIZE=18446744073709551614\nE:MEMORY_DEVICE_1_SIZE=1\n");
  largest.Use();
  EXPECT_EQ(Kernel("6.24", 8), "18446744073709551615");
}

// --- Soldered or socketed memory.

enum Mounting { kSoldered, kSocketed, kNoEvidence };

// `build` only writes files below the root; the test calls Use once it returns. The entries are
// lambdas without captures, which is what lets them convert to a plain function pointer.
struct SolderedCase {
  const char* name;
  Mounting mounting;
  void (*build)(const FakeRoot& root);
};

// Writes the identity files beside the table so that the case is a computer with DMI. A root with
// only a device-tree model is judged differently, as two of the cases below show.
void SmbiosWith(const FakeRoot& root, const Device& device) {
  SmbiosTable table;
  AddDevice(table, AddSystemArray(table), device);
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
  WriteDmi(root, {{"sys_vendor", "Halvern"}, {"product_name", "Slab 14"}});
}

// `fields` adds to a module that already has a size of 8 GiB, so the module counts as populated
// and the added lines alone decide the mounting.
void UdevWith(const FakeRoot& root, const std::string& fields) {
  root.Write("run/udev/data/+dmi:id", "E:MEMORY_DEVICE_0_SIZE=8589934592\n" + fields);
  WriteDmi(root, {{"sys_vendor", "Halvern"}, {"product_name", "Slab 14"}});
}

const SolderedCase kSolderedCases[] = {
    {"SMBIOS LPDDR4", kSoldered,
     [](const FakeRoot& root) {
       Device device;
       // The form factor is still DIMM here, so the low-power type has to outweigh it.
       device.type = 0x1E;
       SmbiosWith(root, device);
     }},
    {"SMBIOS LPDDR5", kSoldered,
     [](const FakeRoot& root) {
       Device device;
       device.type = 0x23;
       SmbiosWith(root, device);
     }},
    {"SMBIOS row of chips", kSoldered,
     [](const FakeRoot& root) {
       Device device;
       // The type is still DDR4, which is sold in both forms, so the row of chips alone is the
       // evidence.
       device.form_factor = 0x0B;
       SmbiosWith(root, device);
     }},
    {"SMBIOS on-board locator", kSoldered,
     [](const FakeRoot& root) {
       Device device;
       // Type and form factor still describe a socketed DDR4 DIMM; the locator's wording overrides
       // them.
       device.locator = "Onboard Memory";
       SmbiosWith(root, device);
     }},
    {"SMBIOS built-in bank", kSoldered,
     [](const FakeRoot& root) {
       Device device;
       device.bank = "BUILT-IN";
       SmbiosWith(root, device);
     }},
    {"SMBIOS DDR4 DIMM", kSocketed, [](const FakeRoot& root) { SmbiosWith(root, Device()); }},
    {"SMBIOS empty LPDDR4 slot", kNoEvidence,
     [](const FakeRoot& root) {
       Device device;
       // An empty slot's type is no evidence: with a size, this same type would mean soldered.
       device.size = 0;
       device.type = 0x1E;
       SmbiosWith(root, device);
     }},
    {"udev LPDDR3", kSoldered,
     [](const FakeRoot& root) { UdevWith(root, "E:MEMORY_DEVICE_0_TYPE=LPDDR3\n"); }},
    {"udev row of chips", kSoldered,
     [](const FakeRoot& root) { UdevWith(root, "E:MEMORY_DEVICE_0_FORM_FACTOR=Row Of Chips\n"); }},
    {"udev on-board locator", kSoldered,
     [](const FakeRoot& root) { UdevWith(root, "E:MEMORY_DEVICE_0_LOCATOR=On-Board DIMM\n"); }},
    {"udev SODIMM", kSocketed,
     [](const FakeRoot& root) {
       UdevWith(root, "E:MEMORY_DEVICE_0_TYPE=DDR4\nE:MEMORY_DEVICE_0_FORM_FACTOR=SODIMM\n");
     }},
    {"device-tree board without DMI", kSoldered,
     [](const FakeRoot& root) { root.Write("proc/device-tree/model", "Halvern Board 4"); }},
    {"device-tree model beside DMI", kNoEvidence,
     [](const FakeRoot& root) {
       // The same model text means soldered in the case above, where no DMI files exist. Beside
       // DMI it proves nothing about the memory.
       root.Write("proc/device-tree/model", "Halvern Board 4");
       WriteDmi(root, {{"sys_vendor", "Halvern"}, {"product_name", "Rack 2"}});
     }},
    {"SMBIOS module of unknown form", kNoEvidence,
     [](const FakeRoot& root) {
       Device device;
       // 0x02 is SMBIOS's own "unknown" form factor. DDR4 by itself doesn't say whether the module
       // is in a slot, so neither answer may be stated.
       device.form_factor = 0x02;
       SmbiosWith(root, device);
     }},
    {"udev module without a form factor", kNoEvidence,
     [](const FakeRoot& root) { UdevWith(root, "E:MEMORY_DEVICE_0_TYPE=DDR4\n"); }},
    {"no evidence at all", kNoEvidence, [](const FakeRoot&) {}},
};

// Soldered memory sets the feature bit; modules that all sit in slots state the word as 0, so
// "upgradable" is a fact there; without evidence either way the word stays absent.
TEST(HostFirmwareMemory, SolderedMemoryCannotBeUpgraded) {
  for (const SolderedCase& test : kSolderedCases) {
    FakeRoot root;
    test.build(root);
    root.Use();
    // The eight bytes are written low byte first, so "02" in front is the value 2. An absent word
    // and a zero word are different answers and are checked apart.
    const char* word = test.mounting == kSoldered   ? "data:0200000000000000"
                       : test.mounting == kSocketed ? "data:0000000000000000"
                                                    : "none";
    EXPECT_EQ(Property("IOService:/", "platform-feature"), word) << test.name;
    // This call has only two answers, so missing evidence reads as upgradable; only proof of
    // soldering makes it false.
    EXPECT_EQ(QVN_PhysicalMemoryIsUpgradable(), test.mounting != kSoldered) << test.name;
  }
  // The last case's directory went with its FakeRoot, so the machine in use must stop pointing at
  // it before other tests run.
  QoSetupUseHostMachine(nullptr);
}

// --- The maker's product name.

struct ProductCase {
  // Pairs of DMI file name and content. There must be at least one, since the failure message
  // takes the first pair's content as the case's label.
  std::vector<std::pair<std::string, std::string>> dmi;
  const char* expected;  // "none" when absent
};

// Tidying shortens the maker's name and doesn't repeat it when the product already begins with it:
// maker "Hewlett-Packard" with a product that starts "HP" gives one "HP", not two. A usable
// product version can replace a bare type number, while the version "None" leaves the type number
// standing. A placeholder maker is dropped and a real product name beside it is kept.
TEST(HostFirmwareIdentity, ProductNameIsTheTidiedMakerAndProduct) {
  const ProductCase cases[] = {
      {{{"sys_vendor", "LENOVO"},
        {"product_name", "20L5CTO1WW"},
        {"product_version", "ThinkPad T480"}},
       "Lenovo ThinkPad T480"},
      {{{"sys_vendor", "LENOVO"}, {"product_name", "20L5CTO1WW"}, {"product_version", "None"}},
       "Lenovo 20L5CTO1WW"},
      {{{"sys_vendor", "ASUSTeK COMPUTER INC."}, {"product_name", "ZenBook UX425EA"}},
       "ASUS ZenBook UX425EA"},
      {{{"sys_vendor", "Dell Inc."}, {"product_name", "Latitude E4310"}}, "Dell Latitude E4310"},
      {{{"sys_vendor", "Hewlett-Packard"}, {"product_name", "HP EliteBook 8460p"}},
       "HP EliteBook 8460p"},
      {{{"sys_vendor", "HP"}, {"product_name", "ProBook 450 G8"}}, "HP ProBook 450 G8"},
      {{{"sys_vendor", "HPE"}, {"product_name", "ProLiant DL380"}}, "HPE ProLiant DL380"},
      {{{"sys_vendor", "Super Micro Computer, Inc."}, {"product_name", "SYS-1029P"}},
       "Supermicro SYS-1029P"},
      {{{"sys_vendor", "VMware, Inc."}, {"product_name", "VMware Virtual Platform"}},
       "VMware Virtual Platform"},
      {{{"sys_vendor", "innotek GmbH"}, {"product_name", "VirtualBox"}}, "Oracle VirtualBox"},
      {{{"sys_vendor", "QEMU"}, {"product_name", "Standard PC (Q35 + ICH9, 2009)"}},
       "QEMU Standard PC (Q35 + ICH9, 2009)"},
      {{{"sys_vendor", "Microsoft Corporation"}, {"product_name", "Surface Laptop 4"}},
       "Microsoft Surface Laptop 4"},
      {{{"sys_vendor", "Gigabyte Technology Co., Ltd."}, {"product_name", "B450M DS3H"}},
       "Gigabyte B450M DS3H"},
      {{{"sys_vendor", "Micro-Star International Co., Ltd."}, {"product_name", "MS-7C02"}},
       "MSI MS-7C02"},
      {{{"sys_vendor", "FUJITSU"}, {"product_name", "LIFEBOOK U7411"}}, "Fujitsu LIFEBOOK U7411"},
      {{{"sys_vendor", "TOSHIBA"}, {"product_name", "Satellite Pro"}}, "Toshiba Satellite Pro"},
      {{{"sys_vendor", "Framework"}, {"product_name", "Laptop (12th Gen Intel Core)"}},
       "Framework Laptop (12th Gen Intel Core)"},
      {{{"sys_vendor", "Halvern Works"}, {"product_name", "Slab 14"}}, "Halvern Works Slab 14"},
      // An integrator's system named after its board is the board maker's.
      {{{"sys_vendor", "Tivvel.AG"},
        {"product_name", "X9DBL-3F/X9DBL-iF"},
        {"board_vendor", "Supermicro"},
        {"board_name", "X9DBL-3F/X9DBL-iF"}},
       "Supermicro X9DBL-3F/X9DBL-iF"},
      // Placeholders fall to the board, then to the device tree, then to nothing.
      {{{"sys_vendor", "To Be Filled By O.E.M."},
        {"product_name", "To Be Filled By O.E.M."},
        {"board_vendor", "ASRock"},
        {"board_name", "B450M Pro4"}},
       "ASRock B450M Pro4"},
      {{{"sys_vendor", "System manufacturer"},
        {"product_name", "System Product Name"},
        {"board_vendor", "ASUSTeK COMPUTER INC."},
        {"board_name", "PRIME X570-P"}},
       "ASUS PRIME X570-P"},
      {{{"product_name", "Default string"}, {"board_name", "Default string"}}, "none"},
      {{{"product_name", "Slab 14"}}, "Slab 14"},
      {{{"sys_vendor", "System manufacturer"}, {"product_name", "Slab 14"}}, "Slab 14"},
  };
  for (const ProductCase& test : cases) {
    FakeRoot root;
    WriteDmi(root, test.dmi);
    root.Use();
    EXPECT_EQ(Fact("product-name"), test.expected) << test.dmi.front().second;
  }
  // With no DMI files the device tree's model is the whole answer, taken as it stands with its
  // revision.
  FakeRoot board;
  board.Write("proc/device-tree/model", "Halvern Board 4 Rev 1.2");
  board.Use();
  EXPECT_EQ(Fact("product-name"), "Halvern Board 4 Rev 1.2");
  QoSetupUseHostMachine(nullptr);
}

// The two answers differ in source: `false` gives the tidied maker and product, `true` the raw
// product_name. The language is fixed first, since a model name may depend on it, and is put back
// at the end.
TEST(HostFirmwareIdentity, ModelNameOfAnUnlistedComputerIsItsProductName) {
  qvn_test::UseShippedBundle();
  QoSetupSetPreferredLanguages("en");
  FakeRoot root;
  WriteDmi(root, {{"sys_vendor", "LENOVO"},
                  {"product_name", "20L5CTO1WW"},
                  {"product_version", "ThinkPad T480"}});
  root.Use();
  EXPECT_EQ(qvn_test::Take(QVN_CopyComputerModelName(false)), "Lenovo ThinkPad T480");
  EXPECT_EQ(qvn_test::Take(QVN_CopyComputerModelName(true)), "20L5CTO1WW");
  QoSetupUseHostMachine(nullptr);
  QoSetupSetPreferredLanguages(nullptr);
}

// The firmware's facts are read once per host machine; a new set-up call reads them again.
TEST(HostFirmwareIdentity, FirmwareIsReadOncePerHostMachine) {
  FakeRoot root;
  WriteDmi(root, {{"product_name", "Slab 14"}});
  root.Use();
  EXPECT_EQ(Fact("HWModelStr"), "Slab 14");
  // Changes the file under a machine already in use. The old name must still be answered until Use
  // is called again, even though the path it passes is the same.
  WriteDmi(root, {{"product_name", "Slab 15"}});
  EXPECT_EQ(Fact("HWModelStr"), "Slab 14");
  root.Use();
  EXPECT_EQ(Fact("HWModelStr"), "Slab 15");
  QoSetupUseHostMachine(nullptr);
}

// So is a board's firmware as its device tree names it.
TEST(HostFirmwareIdentity, TheDeviceTreesFirmwareIsReadOncePerHostMachine) {
  FakeRoot root;
  // Device-tree strings end in a NUL. The length, 21 characters plus that NUL, is given because a
  // std::string made from the literal alone would stop before it.
  root.Write("proc/device-tree/firmware/compatible", std::string("halvern,boot-firmware\0", 22));
  root.Use();
  // The comma and the hyphen become spaces and each word gets a capital: "halvern,boot-firmware"
  // reads "Halvern Boot Firmware".
  EXPECT_EQ(qvn_test::Take(QVN_CopyFirmwareDescription()), "Halvern Boot Firmware");
  root.Write("proc/device-tree/firmware/compatible", std::string("tivworks,loader\0", 16));
  EXPECT_EQ(qvn_test::Take(QVN_CopyFirmwareDescription()), "Halvern Boot Firmware");
  root.Use();
  EXPECT_EQ(qvn_test::Take(QVN_CopyFirmwareDescription()), "Tivworks Loader");
  QoSetupUseHostMachine(nullptr);
}

// Threads that make a new host machine's first calls together all see the one reading.
TEST(HostFirmwareIdentity, FirstCallsFromManyThreadsShareOneReading) {
  FakeRoot root;
  WriteDmi(root, {{"sys_vendor", "LENOVO"},
                  {"product_name", "20L5CTO1WW"},
                  {"product_version", "ThinkPad T480"}});
  SmbiosTable table;
  AddDevice(table, AddSystemArray(table), Device());
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
  // Nothing is asked between this and the threads' start, so the first reading is left for them to
  // race over. A call here would make the test pass without testing that.
  root.Use();
  // Sized before the threads start and not changed after, so the reference each thread holds stays
  // valid and each writes only its own element.
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::string& answer : seen) {
    // Asks for two facts from different files, the DMI identity and the SMBIOS table, so a thread
    // that saw only part of the reading would give a different text.
    threads.emplace_back([&answer] { answer = Fact("product-name") + " / " + Kernel("6.24", 8); });
  }
  // The answers may be read only after the joins, which order the threads' writes before the
  // comparisons below.
  for (std::thread& thread : threads) thread.join();
  for (const std::string& answer : seen) {
    EXPECT_EQ(answer, "Lenovo ThinkPad T480 / " + std::to_string(8ull << 30));
  }
  QoSetupUseHostMachine(nullptr);
}

// --- SMBIOS dumps and checked roots.

// A dump as dmidecode --dump-bin writes it: the entry point at 0, the table at 32.
std::string Dump(const std::string& anchor, const std::vector<uint8_t>& table) {
  if (anchor.empty()) return std::string(table.begin(), table.end());
  std::string dump(32, '\0');
  // Writes `value` low byte first in `width` bytes; higher bytes are dropped, so a two-byte length
  // holds tables up to 65535 bytes. The address 32 in four bytes becomes 20 00 00 00.
  auto put = [&](size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) dump[at + i] = static_cast<char>(value >> (8 * i));
  };
  if (anchor == "_SM3_") {
    dump.replace(0, 5, "_SM3_");
    put(0x0C, table.size(), 4);
    put(0x10, 32, 8);
  } else if (anchor == "_SM_") {
    dump.replace(0, 4, "_SM_");
    // This form carries a second anchor inside the entry point, at 0x10; the table's length and
    // address follow it.
    dump.replace(0x10, 5, "_DMI_");
    put(0x16, table.size(), 2);
    put(0x18, 32, 4);
  } else if (anchor == "_DMI_") {
    dump.replace(0, 5, "_DMI_");
    put(0x06, table.size(), 2);
    put(0x08, 32, 4);
  } else {
    dump.replace(0, anchor.size(), anchor);
  }
  return dump + std::string(table.begin(), table.end());
}

// Describes one complete computer: system, board, chassis and one 8 GiB DDR4 module in a slot. The
// dump tests rely on each of these, so changing a value here changes what they expect.
std::vector<uint8_t> IdentityTable() {
  SmbiosTable table;
  std::vector<uint8_t>& system =
      table.Add(1, 0x1B, {"LENOVO", "20L5CTO1WW", "ThinkPad T480", "PF1TIV01"});
  // Bytes 4 to 7 number the strings above: maker, product, version and serial.
  system[0x04] = 1;
  system[0x05] = 2;
  system[0x06] = 3;
  system[0x07] = 4;
  // SMBIOS stores the first three UUID groups low byte first and the rest in order. 44 33 22 11
  // therefore reads 11223344, 66 55 reads 5566 and 88 77 reads 7788, while 99 AA onwards is
  // unchanged.
  const uint8_t uuid[16] = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,
                            0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
  std::copy(uuid, uuid + 16, system.begin() + 8);
  std::vector<uint8_t>& board = table.Add(2, 0x08, {"LENOVO", "20L5CTO1WW"});
  board[0x04] = 1;
  board[0x05] = 2;
  table.Add(3, 0x09)[0x05] = 10;  // notebook
  Device module;
  module.speed = 2667;
  // Lower than the rated speed, so the dump test can tell which of the two was answered.
  module.configured = 2400;
  AddDevice(table, AddSystemArray(table), module);
  return table.Bytes();
}

// An empty `dump_path` is passed as null, meaning a root without a dump. The buffer starts as
// "untouched" so that a success which didn't clear it would show up in the caller's comparison
// with "".
std::string UseHostAt(const char* root, const std::string& dump_path, bool* ok) {
  char error[512] = "untouched";
  *ok = QoSetupUseHostMachineAt(root, dump_path.empty() ? nullptr : dump_path.c_str(), error,
                                sizeof error);
  return error;
}

TEST(HostFirmwareDump, EachEntryPointFormGivesTheTableAndItsIdentity) {
  for (const char* anchor : {"_SM3_", "_SM_", "_DMI_", ""}) {  // "": the bare table
    FakeRoot root;  // this computer: another product, no table
    // The root names a different product and maker, so an answer taken from the root instead of
    // the dump can't pass.
    WriteDmi(root, {{"product_name", "Here 1"}, {"sys_vendor", "Halvern"}});
    root.Write("dump.bin", Dump(anchor, IdentityTable()));
    bool ok = false;
    std::string error = UseHostAt(root.path().c_str(), (root.path() / "dump.bin").string(), &ok);
    // Stops at the first failure, because the later checks would then describe whatever machine
    // was in use before.
    ASSERT_TRUE(ok) << anchor << ": " << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Kernel("6.2", 1024), "20L5CTO1WW") << anchor;
    EXPECT_EQ(Fact("product-name"), "Lenovo ThinkPad T480") << anchor;
    EXPECT_EQ(Property("IOService:/", "IOPlatformSerialNumber"), "string:PF1TIV01");
    EXPECT_EQ(Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"),
              Data(Texts({"Notebook"})));
    EXPECT_EQ(host_test::UUIDText(), "11223344-5566-7788-99AA-BBCCDDEEFF00");
    EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"), Data(Texts({"2400 MHz"})));
  }
  QoSetupUseHostMachine(nullptr);
}

TEST(HostFirmwareDump, UnreadableRootOrDumpFailsNamingItAndKeepsTheMachine) {
  FakeRoot root;
  WriteDmi(root, {{"product_name", "Kept 1"}});
  root.Write("not-a-dump.bin", Dump("_XYZ_", IdentityTable()));
  std::string past_end = Dump("_SM3_", IdentityTable());
  // Changes the address's low byte from 32 to 240. The file is 32 bytes plus the table long, so a
  // table of the stated length starting at 240 would run past its end.
  past_end[0x10] = static_cast<char>(0xF0);  // the table's address lies past the file's end
  root.Write("past-end.bin", past_end);
  // The entry point is well formed but states a length of 0, which is refused like a file of
  // another kind.
  root.Write("empty-table.bin", Dump("_SM3_", {}));
  std::vector<uint8_t> unended = IdentityTable();
  // The end-of-table record takes six bytes: a four-byte header and two NULs for its empty string
  // set. A bare table has no stated length to check, so this record is what shows it is whole.
  unended.resize(unended.size() - 6);  // a bare table without its end-of-table record
  root.Write("unended.bin", Dump("", unended));
  root.Write("plain-file", "x");
  root.Write("short.bin", "_SM_\x1f\x02");  // cut inside the entry point
  const std::string base = root.path().string();
  const struct {
    std::string root;
    std::string dump;
    std::string named;
  } cases[] = {
      {base + "/missing", "", base + "/missing: cannot read the directory"},
      {base + "/plain-file", "", base + "/plain-file: cannot read the directory"},
      {base, base + "/missing.bin", base + "/missing.bin: cannot read"},
      {base, base + "/not-a-dump.bin", base + "/not-a-dump.bin: not an SMBIOS table dump"},
      {base, base + "/past-end.bin", base + "/past-end.bin: not an SMBIOS table dump"},
      {base, base + "/empty-table.bin", base + "/empty-table.bin: not an SMBIOS table dump"},
      {base, base + "/unended.bin", base + "/unended.bin: not an SMBIOS table dump"},
      {base, base + "/short.bin", base + "/short.bin: not an SMBIOS table dump"},
      {base, base + "/sys", base + "/sys: cannot read"},  // a directory is not a dump file
  };
  for (const auto& test : cases) {
    // Puts the known machine in place again before each case, so the last check speaks of this
    // failure alone.
    root.Use();
    // Starts as true so that only the call itself can turn it false.
    bool ok = true;
    std::string error = UseHostAt(test.root.c_str(), test.dump, &ok);
    EXPECT_FALSE(ok) << test.named;
    // Only the start is compared: the path and the kind of failure are fixed, while further detail
    // may follow them.
    EXPECT_EQ(error.substr(0, test.named.size()), test.named);
    EXPECT_EQ(Fact("HWModelStr"), "Kept 1") << "the machine in use stays: " << test.named;
  }
  QoSetupUseHostMachine(nullptr);
}

// --- qvn over a fake root and a dump.

TEST(HostFirmwareQvn, SysrootAndFromDumpDescribeTheCapturedComputer) {
  FakeRoot root;
  WriteDmi(root, {{"sys_vendor", "LENOVO"},
                  {"product_name", "20L5CTO1WW"},
                  {"product_version", "ThinkPad T480"},
                  {"product_serial", "PF1TIV01"}});
  // Low-power memory makes the sysroot's own modules soldered, while the dump's module is a
  // socketed DIMM. The two runs must therefore disagree on "memory_upgradable", which shows whose
  // modules were used.
  root.Write("run/udev/data/+dmi:id",
             "E:MEMORY_DEVICE_0_SIZE=8589934592\nE:MEMORY_DEVICE_0_TYPE=LPDDR4\n");
  root.Write("dump.bin", Dump("_SM3_", IdentityTable()));
  // The single quotes keep the path one word on the command line even if it holds spaces.
  const std::string sysroot = "'" + root.path().string() + "'";
  const std::string dump = "'" + (root.path() / "dump.bin").string() + "'";

  qvn_test::QvnRun run = qvn_test::RunQvn("--sysroot " + sysroot + " --language en info --json");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"model_name\": \"Lenovo ThinkPad T480\""), std::string::npos) << run.out;
  // The expected text has no closing quote, so anything after "8 GB" is accepted.
  EXPECT_NE(run.out.find("\"memory\": \"8 GB"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"memory_upgradable\": false"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"serial_number\": \"PF1TIV01\""), std::string::npos) << run.out;

  // The dump brings its own identity and modules; the sysroot the rest.
  run = qvn_test::RunQvn("--sysroot=" + sysroot + " --from-dump " + dump + " info --json");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"model_name\": \"Lenovo ThinkPad T480\""), std::string::npos) << run.out;
  // The dump's modules sit in slots: the memory is stated upgradable.
  EXPECT_NE(run.out.find("\"memory_upgradable\": true"), std::string::npos) << run.out;

  run = qvn_test::RunQvn("--sysroot " + sysroot + " dump-profile");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"product-name\": \"Lenovo ThinkPad T480\""), std::string::npos)
      << run.out;
  // The key is looked for without its value; its presence shows that the evidence of soldering
  // reached the profile, as the word is absent without evidence.
  EXPECT_NE(run.out.find("\"platform-feature\""), std::string::npos) << run.out;
}

// Besides unreadable paths this covers a clash of options: --sysroot together with --machine is
// refused with the same status 2, and the message names the option instead of a path.
TEST(HostFirmwareQvn, UnreadableSysrootOrDumpExitsTwoNamingIt) {
  FakeRoot root;
  root.Write("bad.bin", "not a dump");
  const std::string base = root.path().string();
  const struct {
    std::string words;
    std::string named;
  } cases[] = {
      {"--sysroot '" + base + "/missing' info", base + "/missing"},
      {"--from-dump '" + base + "/missing.bin' info", base + "/missing.bin"},
      {"--from-dump '" + base + "/bad.bin' info", base + "/bad.bin"},
      {"--sysroot '" + base + "' --machine x.json info", "--machine"},
  };
  for (const auto& test : cases) {
    qvn_test::QvnRun run = qvn_test::RunQvn(test.words, true);
    EXPECT_EQ(run.status, 2) << test.words;
    EXPECT_NE(run.out.find(test.named), std::string::npos) << run.out;
  }
}

}  // namespace
