// SPDX-License-Identifier: MIT
// Whole computers as fake roots: an Intel desktop with a readable SMBIOS table, a laptop whose
// table needs root (udev has the memory), a virtual machine without DMI, and an ARM board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "host/smbios_builder.h"
#include "support/case_name.h"

namespace {

using host_test::AddMemory;
using host_test::Data;
using host_test::Fact;
using host_test::FakeRoot;
using host_test::Hex;
using host_test::Kernel;
using host_test::Property;
using host_test::SmbiosTable;
using host_test::Texts;
using host_test::WriteDmi;

// Takes the root by const reference and only fills it; the test calls Use afterwards. Several
// sources disagree on purpose, so a value taken from the wrong one shows up in the answers.
void BuildIntelDesktop(const FakeRoot& root) {
  // Twelve logical CPUs in package 0 on six cores: CPUs 0 and 6 share core 0, CPUs 5 and 11 share
  // core 5. Hence one package and a core count of 6, not 12.
  for (int cpu = 0; cpu < 12; ++cpu) root.AddCPU(cpu, 0, cpu % 6);
  // cpufreq files hold kHz, so 3700000 must come back as 3700000000 Hz.
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "3700000\n");
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4700000\n");
  // The current clock, 4512.113 MHz, matches neither the base nor the maximum clock, and the
  // second processor has a different model name, so only the first block's name can give the
  // expected brand.
  root.Write("proc/cpuinfo",
             "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
             "model name\t: Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz\ncpu MHz\t\t: 4512.113\n\n"
             "processor\t: 1\nmodel name\t: something else\n");
  // Less than the installed 16 GiB, which is 16777216 kB, so an answer taken from here cannot pass
  // for the sum of the modules.
  root.Write("proc/meminfo", "MemTotal:       16318412 kB\n");
  WriteDmi(root, {{"product_name", "OptiPlex 7060"},
                  {"product_version", "1.0.3"},
                  {"product_serial", "8XKQ4T2"},
                  {"board_name", "0C96W1"},
                  {"chassis_type", "3"},
                  {"product_uuid", "4c4c4544-0058-4b10-8051-b8c04f543432"}});
  root.Write("etc/machine-id", "0123456789abcdef0123456789abcdef\n");
  SmbiosTable table;
  // Add returns the new record's bytes for editing in place. Both words are written before the
  // next record is added.
  std::vector<uint8_t>& processor = table.Add(4, 0x2A, {"CPU 1", "Intel"});
  SmbiosTable::Word(processor, 0x12, 100);   // external clock, MHz
  SmbiosTable::Word(processor, 0x14, 4700);  // max speed
  // Video memory is not system memory.
  AddMemory(table, 0x04, {{512, 0x1A, 1600, "VRAM", "GPU"}});
  // Use 0x03 marks system memory. The empty middle slot has size 0 and must stay in the per-slot
  // lists without adding to the total.
  AddMemory(table, 0x03,
            {{8192, 0x1A, 2666, "DIMM1", "BANK 0"},
             {0, 0, 0, "DIMM2", "BANK 1"},
             {8192, 0x1A, 2666, "DIMM3", "BANK 2"}});
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
}

TEST(HostComputers, IntelDesktopWithSmbios) {
  FakeRoot root;
  BuildIntelDesktop(root);
  root.Use();
  EXPECT_EQ(Kernel("6.2", 1024), "OptiPlex 7060");
  // The external clock of 100 MHz from the processor record, converted to Hz. No other file in
  // this root carries it.
  EXPECT_EQ(Kernel("6.14", 4), "100000000");
  // 8192 + 0 + 8192 MB is 16384 MB, or 16 << 30 bytes. Counting the 512 MB of video memory would
  // break the equality.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(16ull << 30)) << "installed, not MemTotal";
  EXPECT_EQ(Kernel("hw.packages", 4), "1");
  EXPECT_EQ(Kernel("machdep.cpu.core_count", 4), "6");
  // The rated clock, neither the turbo (cpuinfo_max_freq) nor the moment's (cpu MHz).
  EXPECT_EQ(Kernel("hw.cpufrequency", 8), "3700000000");
  // The maximum is the rated clock too, although both cpufreq and the SMBIOS record say 4700 MHz.
  EXPECT_EQ(Kernel("hw.cpufrequency_max", 8), "3700000000");
  // Only requires that the name is answered; the value is left open.
  EXPECT_NE(Kernel("hw.cpufamily", 4), "errno 2");
  EXPECT_EQ(Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"), "data:0107");
  // The brand loses its (R) and (TM) marks, the word CPU and the clock after the @.
  EXPECT_EQ(Property("IODeviceTree:/cpus/cpu0", "processor-name"), "string:Intel Core i7-8700K");
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"),
            Data(Texts({"2666 MHz", "0 MHz", "2666 MHz"})));
  // An empty slot keeps its place in each list, so the same position means the same slot in
  // dimm-speeds, dimm-types, slot-names and reg.
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-types"), Data(Texts({"DDR4", "", "DDR4"})));
  // Four zero bytes come before the names, and each name is the device locator and the bank
  // locator joined by a slash.
  EXPECT_EQ(Property("IODeviceTree:/memory", "slot-names"),
            Data(std::string(4, '\0') + Texts({"DIMM1/BANK 0", "DIMM2/BANK 1", "DIMM3/BANK 2"})));
  // Eight bytes per slot, big-endian, holding the size in bytes: 8192 MB is 0x200000000. The empty
  // slot is eight zero bytes.
  EXPECT_EQ(Property("IODeviceTree:/memory", "reg"),
            "data:0000000200000000"
            "0000000000000000"
            "0000000200000000");
  EXPECT_EQ(Property("IOService:/", "IOPlatformSerialNumber"), "string:8XKQ4T2");
  // Expected as data holding the text, unlike the serial number, which is a string.
  EXPECT_EQ(Property("IOService:/", "board-id"), Data(Texts({"0C96W1"})));
  EXPECT_EQ(Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"),
            Data(Texts({"Desktop"})));
  EXPECT_EQ(Fact("HWModelStr"), "OptiPlex 7060");
  // The product name and the product version joined by a space.
  EXPECT_EQ(Fact("marketing-name"), "OptiPlex 7060 1.0.3");
  // product_uuid wins over the machine-id that is also present, and its hex digits come back in
  // upper case.
  EXPECT_EQ(host_test::UUIDText(), "4C4C4544-0058-4B10-8051-B8C04F543432");
}

void BuildLaptopWithoutSmbiosAccess(const FakeRoot& root) {
  for (int cpu = 0; cpu < 8; ++cpu) root.AddCPU(cpu, 0, cpu % 4);
  // There is no base_frequency here, so the rated clock has to come from the brand string, and 3.4
  // GHz is the value that must not be reported.
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3400000\n");
  root.Write("proc/cpuinfo", "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n");
  root.Write("proc/meminfo", "MemTotal:       15995180 kB\n");
  // product_serial, product_uuid and the SMBIOS table are readable by root only: absent here.
  WriteDmi(root, {{"product_name", "20KHCTO1WW"},
                  {"product_version", "ThinkPad X1 Carbon 6th"},
                  {"board_name", "20KHCTO1WW"},
                  {"chassis_type", "10"}});
  root.Write("etc/machine-id", "6f1d2b3c4a5e4f60718293a4b5c6d7e8\n");
  // udev gives module sizes in bytes, where the SMBIOS records give megabytes: 8589934592 is 8
  // GiB. Only the E: lines carry properties; the I: and G: lines are there to be passed over.
  root.Write("run/udev/data/+dmi:id",
             "I:1234\nE:ID_VENDOR=LENOVO\nE:MEMORY_ARRAY_LOCATION=System Board Or Motherboard\n"
             "E:MEMORY_DEVICE_0_SIZE=8589934592\nE:MEMORY_DEVICE_0_SPEED_MTS=2133\n"
             "E:MEMORY_DEVICE_0_TYPE=LPDDR3\nE:MEMORY_DEVICE_0_LOCATOR=ChannelA-DIMM0\n"
             "E:MEMORY_DEVICE_0_BANK_LOCATOR=BANK 0\n"
             "E:MEMORY_DEVICE_1_SIZE=8589934592\nE:MEMORY_DEVICE_1_SPEED_MTS=2133\n"
             "E:MEMORY_DEVICE_1_TYPE=LPDDR3\nE:MEMORY_DEVICE_1_LOCATOR=ChannelB-DIMM0\n"
             "E:MEMORY_DEVICE_1_BANK_LOCATOR=BANK 2\nG:systemd\n");
}

TEST(HostComputers, LaptopWithoutSmbiosAccessUsesUdev) {
  FakeRoot root;
  BuildLaptopWithoutSmbiosAccess(root);
  root.Use();
  EXPECT_EQ(Kernel("6.2", 1024), "20KHCTO1WW");
  // The external clock was known only from the SMBIOS table, and nothing in the udev data replaces
  // it.
  EXPECT_EQ(Kernel("6.14", 4), "errno 2");
  // Two modules of 8589934592 bytes make 16 GiB, again more than MemTotal shows.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(16ull << 30));
  EXPECT_EQ(Kernel("machdep.cpu.core_count", 4), "4");
  EXPECT_EQ(Kernel("hw.cpufrequency", 8), "1600000000") << "nominal speed of the brand";
  EXPECT_EQ(Kernel("hw.cpufrequency_max", 8), "1600000000") << "not the turbo maximum";
  EXPECT_EQ(Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"), "data:0106");
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"), Data(Texts({"2133 MHz", "2133 MHz"})));
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-types"), Data(Texts({"LPDDR3", "LPDDR3"})));
  EXPECT_EQ(Property("IODeviceTree:/memory", "slot-names"),
            Data(std::string(4, '\0') + Texts({"ChannelA-DIMM0/BANK 0", "ChannelB-DIMM0/BANK 2"})));
  // A missing source gives no property at all, not an empty string.
  EXPECT_EQ(Property("IOService:/", "IOPlatformSerialNumber"), "none");
  EXPECT_EQ(Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"),
            Data(Texts({"Notebook"})));
  EXPECT_EQ(Fact("marketing-name"), "20KHCTO1WW ThinkPad X1 Carbon 6th");
  EXPECT_EQ(host_test::UUIDText(), "6F1D2B3C-4A5E-4F60-7182-93A4B5C6D7E8") << "machine-id";
}

// Leaves out DMI, udev and cpufreq, so each answer has to come from /proc, the CPU topology or
// machine-id, or be absent.
void BuildVirtualMachine(const FakeRoot& root) {
  root.AddCPU(0, 0, 0);
  // The second CPU has core number 0 as well, but in package 1. Core numbers are therefore unique
  // only within a package.
  root.AddCPU(1, 1, 0);
  root.Write("proc/cpuinfo",
             "processor\t: 0\nmodel name\t: AMD EPYC 7B12\ncpu MHz\t\t: 2249.998\n\n"
             "processor\t: 1\nmodel name\t: AMD EPYC 7B12\ncpu MHz\t\t: 3000.000\n");
  root.Write("proc/meminfo", "MemTotal:        4030612 kB\n");
  root.Write("etc/machine-id", "a1b2c3d4e5f60718293a4b5c6d7e8f90\n");
}

TEST(HostComputers, VirtualMachineWithoutDmi) {
  FakeRoot root;
  BuildVirtualMachine(root);
  root.Use();
  EXPECT_EQ(Kernel("6.2", 1024), "errno 2");
  // MemTotal is the last resort when no module is known; its kB are units of 1024 bytes.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(4030612ull * 1024)) << "MemTotal";
  EXPECT_EQ(Kernel("hw.packages", 4), "2");
  // 2249.998 MHz becomes 2249000000 Hz: the fraction is dropped, since rounding would give 2250.
  // The second processor's 3000 MHz plays no part.
  EXPECT_EQ(Kernel("hw.cpufrequency", 8), "2249000000") << "first processor's cpu MHz";
  // The moment's clock may stand in for the nominal one but not for a maximum, so this name stays
  // unanswered.
  EXPECT_EQ(Kernel("hw.cpufrequency_max", 8), "errno 2");
  EXPECT_EQ(Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"), "none");
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-speeds"), "none");
  EXPECT_EQ(Property("IOService:/", "board-id"), "none");
  EXPECT_EQ(Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"), "none");
  EXPECT_EQ(Fact("HWModelStr"), "none");
  EXPECT_EQ(host_test::UUIDText(), "A1B2C3D4-E5F6-0718-293A-4B5C6D7E8F90");
  // The entries themselves exist; their properties are empty.
  QoRegistryEntryRef memory = QoRegistryEntryFromPath("IODeviceTree:/memory");
  // ASSERT leaves the test here, so a null entry never reaches the calls below.
  ASSERT_NE(memory, nullptr);
  QoDictionaryRef properties = QoRegistryEntryCopyProperties(memory);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(QoDictionaryGetCount(properties), 0u);
  // The copied dictionary and the entry are owned separately, and each needs its own release call.
  QoRelease(properties);
  QoRegistryEntryRelease(memory);
}

// The caller picks the path of the model file, because the same text can be exposed in two places.
// No machine-id, brand or cpu MHz is written, which leaves cpuinfo_max_freq as the only clock.
void BuildArmBoard(const FakeRoot& root, const std::string& model_file) {
  for (int cpu = 0; cpu < 4; ++cpu) root.AddCPU(cpu, 0, cpu);
  root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
  root.Write("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\n");
  root.Write("proc/meminfo", "MemTotal:        3884328 kB\n");
  // Device tree strings end with a NUL byte. It is appended as a char because the literal's own
  // terminator would not reach the file; the answers must come back without it.
  root.Write(model_file, std::string("Raspberry Pi 4 Model B Rev 1.4") + '\0');
}

TEST(HostComputers, ArmBoardWithDeviceTreeModel) {
  // A fresh root per path holds only one of the two files, so each path has to work by itself.
  for (const char* model_file : {"proc/device-tree/model", "sys/firmware/devicetree/base/model"}) {
    SCOPED_TRACE(model_file);
    FakeRoot root;
    BuildArmBoard(root, model_file);
    root.Use();
    EXPECT_EQ(Kernel("6.2", 1024), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(Fact("HWModelStr"), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(Kernel("machdep.cpu.core_count", 4), "4");
    EXPECT_EQ(Kernel("hw.cpufrequency_max", 8), "1800000000");
    // With neither a base clock nor a brand clock, the cpufreq maximum answers for the nominal
    // frequency too.
    EXPECT_EQ(Kernel("hw.cpufrequency", 8), "1800000000");
    EXPECT_EQ(Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"), "none");
    // Neither product_uuid nor machine-id exists, so there is nothing to build a UUID from.
    EXPECT_EQ(host_test::UUIDText(), "errno 2");
  }
}

// Every computer, dumped and read back, answers every question the same way.
TEST(HostComputers, DumpsReplayAsTheSameAnswers) {
  struct Computer {
    const char* name;
    // A plain function pointer is enough: the lambda for the ARM board captures nothing, so it
    // converts, and it supplies the second argument that BuildArmBoard needs.
    void (*build)(const FakeRoot&);
  };
  const Computer computers[] = {
      {"desktop", BuildIntelDesktop},
      {"laptop", BuildLaptopWithoutSmbiosAccess},
      {"vm", BuildVirtualMachine},
      {"arm", [](const FakeRoot& root) { BuildArmBoard(root, "proc/device-tree/model"); }},
  };
  for (const Computer& computer : computers) {
    SCOPED_TRACE(computer.name);
    FakeRoot root;
    computer.build(root);
    root.Use();
    // Taken before the replay, as the reference for the second round of answers. The dump text is
    // printed only when the two differ.
    std::string host_answers = host_test::AllAnswers();
    std::string text;
    ASSERT_TRUE(host_test::ReplayOwnDump(&text));
    EXPECT_EQ(host_test::AllAnswers(), host_answers) << text;
  }
}

// --- Single sources.

struct BrandCase {
  const char* brand;
  const char* cpu_type;  // "none" when the processor is not one of the table's lines
};

// gtest finds this overload by argument type and uses it in failure messages, which then show the
// brand.
void PrintTo(const BrandCase& c, std::ostream* out) { *out << '"' << c.brand << '"'; }

class ProcessorBrandTest : public ::testing::TestWithParam<BrandCase> {};

TEST_P(ProcessorBrandTest, MapsToTheProcessorLine) {
  FakeRoot root;
  // No CPUs, DMI or SMBIOS table are written, so cpu-type depends on the model name alone.
  root.Write("proc/cpuinfo", std::string("model name\t: ") + GetParam().brand + "\n");
  root.Use();
  EXPECT_EQ(Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"), GetParam().cpu_type);
}

// Specific names must win over general ones: Xeon E5 and Xeon W have their own codes while other
// Xeons give 0105, and Core 2 differs from Core Duo. The "12th Gen" row shows that the match need
// not begin at the start of the text, and the "i7 CPU         920" row that the model number need
// not follow directly. Names outside the table, such as Core Ultra, give no property instead of a
// nearby code.
INSTANTIATE_TEST_SUITE_P(
    Brands, ProcessorBrandTest,
    ::testing::Values(BrandCase{"Intel(R) Core(TM) Solo CPU U1400 @ 1.20GHz", "data:0102"},
                      BrandCase{"Genuine Intel(R) CPU T2300 @ 1.66GHz", "none"},
                      BrandCase{"Intel(R) Core(TM) Duo CPU T2500 @ 2.00GHz", "data:0102"},
                      BrandCase{"Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz", "data:0103"},
                      BrandCase{"Intel(R) Core(TM)2 Quad CPU Q6600 @ 2.40GHz", "data:0103"},
                      BrandCase{"Intel(R) Xeon(R) CPU X5670 @ 2.93GHz", "data:0105"},
                      BrandCase{"Intel(R) Xeon(R) Gold 6130 CPU @ 2.10GHz", "data:0105"},
                      BrandCase{"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "data:010A"},
                      BrandCase{"Intel(R) Xeon(R) W-2140B CPU @ 3.20GHz", "data:010F"},
                      BrandCase{"Intel(R) Core(TM) i3-8100 CPU @ 3.60GHz", "data:0109"},
                      BrandCase{"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "data:0106"},
                      BrandCase{"Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz", "data:0107"},
                      BrandCase{"12th Gen Intel(R) Core(TM) i7-12700K", "data:0107"},
                      BrandCase{"Intel(R) Core(TM) i9-9900K CPU @ 3.60GHz", "data:0110"},
                      BrandCase{"Intel(R) Core(TM) M-5Y71 CPU @ 1.20GHz", "data:010B"},
                      BrandCase{"Intel(R) Core(TM) m3-6Y30 CPU @ 0.90GHz", "data:010C"},
                      BrandCase{"Intel(R) Core(TM) m5-6Y54 CPU @ 1.10GHz", "data:010D"},
                      BrandCase{"Intel(R) Core(TM) m7-6Y75 CPU @ 1.20GHz", "data:010E"},
                      BrandCase{"Intel(R) Core(TM) Ultra 7 155H", "none"},
                      BrandCase{"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", "none"},
                      BrandCase{"AMD Ryzen 7 5800X 8-Core Processor", "none"},
                      BrandCase{"ARMv7 Processor rev 3 (v7l)", "none"}),
    [](const ::testing::TestParamInfo<BrandCase>& info) {
      // gtest needs unique test names without spaces or punctuation, which brands are full of.
      return qvn_test::CaseName(info.param.brand);
    });

struct ChassisCase {
  // Kept as text because the file is text; this also allows a code that is not a number.
  const char* code;
  const char* name;  // nullptr: no chassis-type
};

// The null check is needed because streaming a null char pointer is undefined.
void PrintTo(const ChassisCase& c, std::ostream* out) {
  *out << "chassis type " << c.code << " (" << (c.name == nullptr ? "none" : c.name) << ")";
}

class ChassisTest : public ::testing::TestWithParam<ChassisCase> {};

TEST_P(ChassisTest, NamedAsSmbiosNamesIt) {
  FakeRoot root;
  root.Write("sys/class/dmi/id/chassis_type", std::string(GetParam().code) + "\n");
  root.Use();
  // Null is handled before Texts is called, as a string cannot be built from it. A known name is
  // expected as data, an unknown one as no property.
  std::string expected = GetParam().name == nullptr ? "none" : Data(Texts({GetParam().name}));
  EXPECT_EQ(Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"), expected);
}

// The top bit is a lock flag and must be masked off: 151 is 128 + 23, so it names the same chassis
// as 23. Code 36 still has a name, while 37, 0 and text that is no number have none.
INSTANTIATE_TEST_SUITE_P(Codes, ChassisTest,
                         ::testing::Values(ChassisCase{"23", "Rack Mount"},
                                           ChassisCase{"151", "Rack Mount"},  // lock bit set
                                           ChassisCase{"3", "Desktop"},
                                           ChassisCase{"10", "Notebook"},
                                           ChassisCase{"17", "Main Server Chassis"},
                                           ChassisCase{"36", "Stick PC"},
                                           ChassisCase{"37", nullptr}, ChassisCase{"0", nullptr},
                                           ChassisCase{"rack", nullptr}),
                         [](const ::testing::TestParamInfo<ChassisCase>& info) {
                           // The code is part of the test name because "Rack Mount" and "none"
                           // each occur more than once.
                           const char* name = info.param.name == nullptr ? "none" : info.param.name;
                           return qvn_test::CaseName(std::string(info.param.code) + "_" + name);
                         });

// Filler text left by a board maker counts as no name. Outer spaces are trimmed and inner ones
// kept, and text that cannot be given as ASCII makes 6.2 fail instead of being altered.
TEST(HostIdentity, PlaceholdersAndBadTextAreAbsent) {
  struct TextCase {
    std::string product_name;
    std::string model;  // 6.2 as read
  };
  const TextCase cases[] = {
      {"To Be Filled By O.E.M.", "errno 2"},
      {"System Product Name", "errno 2"},
      {"  Precision 5820 Tower  ", "Precision 5820 Tower"},
      {"Caf\xc3\xa9 Box", "errno 2"},  // UTF-8, but the model identifier is ASCII
      {"Bad \xff", "errno 2"},
  };
  for (const TextCase& c : cases) {
    FakeRoot root;
    root.Write("sys/class/dmi/id/product_name", c.product_name + "\n");
    root.Use();
    EXPECT_EQ(Kernel("6.2", 1024), c.model) << c.product_name;
  }
  // The same non-ASCII name is read through the other interface, which accepts it. The limit thus
  // belongs to the kernel name and not to the reading of the file.
  FakeRoot root;
  root.Write("sys/class/dmi/id/product_name", "Caf\xc3\xa9 Box\n");
  root.Use();
  EXPECT_EQ(Fact("HWModelStr"), "Caf\xc3\xa9 Box") << "device facts are UTF-8";
}

// A UUID of all zeros means that the firmware never set one, so it must not hide the machine-id.
TEST(HostIdentity, UnsetProductUUIDFallsBackToMachineId) {
  FakeRoot root;
  root.Write("sys/class/dmi/id/product_uuid", "00000000-0000-0000-0000-000000000000\n");
  root.Write("etc/machine-id", "6f1d2b3c4a5e4f60718293a4b5c6d7e8\n");
  root.Use();
  EXPECT_EQ(host_test::UUIDText(), "6F1D2B3C-4A5E-4F60-7182-93A4B5C6D7E8");
  // Rewritten after Use, and the next query must see it, so the earlier UUID may not be
  // remembered. The text is not 32 hex digits, and with no source left the call fails.
  root.Write("etc/machine-id", "not a machine id\n");
  EXPECT_EQ(host_test::UUIDText(), "errno 2");
}

TEST(HostMemory, SmbiosSizesInKilobytesAndExtendedSize) {
  FakeRoot root;
  SmbiosTable table;
  std::vector<uint8_t>& array = table.Add(16, 0x0F);
  // Marks the array as system memory, the same use value that the desktop's DIMMs have.
  array[0x05] = 0x03;
  // Copied out now, so the loop does not need the array reference while it adds more records.
  uint16_t handle = SmbiosTable::Handle(array);
  // 0x8000 | 512: 512 KB; 0x7FFF: the extended size (32768 MB) counts.
  for (uint16_t size : {uint16_t{0x8000 | 512}, uint16_t{0x7FFF}}) {
    std::vector<uint8_t>& device = table.Add(17, 0x28, {"DIMM", "BANK"});
    // Ties the module to its array, which is what says that it is system memory.
    SmbiosTable::Word(device, 0x04, handle);
    // Bit 15 switches the unit to kilobytes, so 0x8000 | 512 is 512 KB. The value 0x7FFF is no
    // size but a pointer to the extended field.
    SmbiosTable::Word(device, 0x0C, size);
    // Written to both modules, though it may count only for the one with 0x7FFF. If the first used
    // it too, the total would be about 64 GiB.
    SmbiosTable::Word(device, 0x1C, 32768);
    device[0x12] = 0x22;  // DDR5
    SmbiosTable::Word(device, 0x15, 4800);
  }
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
  // Just 1 MiB, so falling back to MemTotal would be obvious.
  root.Write("proc/meminfo", "MemTotal: 1024 kB\n");
  root.Use();
  // 524288 + 34359738368 = 34360262656 bytes.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(512ull * 1024 + (32768ull << 20)));
  EXPECT_EQ(Property("IODeviceTree:/memory", "dimm-types"), Data(Texts({"DDR5", "DDR5"})));
}

TEST(HostMemory, TruncatedSmbiosTableIsNotTrusted) {
  FakeRoot root;
  SmbiosTable table;
  std::vector<uint8_t>& device = table.Add(17, 0x28, {"DIMM", "BANK"});
  SmbiosTable::Word(device, 0x0C, 4096);
  std::vector<uint8_t> bytes = table.Bytes();
  // The record claims 0x28 = 40 bytes but only 32 remain. Its size field at 0x0C is still there,
  // yet the answers must not use it.
  bytes.resize(0x20);  // cut inside the record
  root.WriteBytes("sys/firmware/dmi/tables/DMI", bytes);
  root.Write("proc/meminfo", "MemTotal: 1024 kB\n");
  root.Use();
  // MemTotal answers instead: 1024 kB is 1048576 bytes.
  EXPECT_EQ(Kernel("6.24", 8), std::to_string(1024 * 1024));
  // MemTotal says nothing about slots, so the per-slot property is absent.
  EXPECT_EQ(Property("IODeviceTree:/memory", "reg"), "none");
}

}  // namespace
