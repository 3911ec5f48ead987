// SPDX-License-Identifier: MIT
// Writes the seed inputs of the targets whose input is several files (host_reader, bundle,
// languages) into <corpus folder>/<target>/: small Linux roots of made-up computers (an x86
// desktop with an SMBIOS table, built by the tests' support/smbios_table.h, an Arm laptop with
// udev's memory list, awkward edges), tiny bundles and language lists. Run it after changing a
// target's record layout:
//   build/fuzz/bin/make_fuzz_seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/smbios_table.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// One record of fuzz_files.h: index, little-endian length, bytes.
Bytes Record(uint8_t index, const Bytes& content) {
  // The length has just two bytes, so content may be at most 65535 bytes: a longer one would still
  // be appended whole while the stated length kept only its low 16 bits, and the records after it
  // would be misread. Content of 300 bytes (0x012C) is written as the index, 0x2C, 0x01, then the
  // bytes.
  Bytes record;
  record += static_cast<char>(index);
  record += static_cast<char>(content.size() & 0xFF);
  record += static_cast<char>((content.size() >> 8) & 0xFF);
  return record + content;
}

Bytes Records(std::initializer_list<std::pair<uint8_t, Bytes>> files) {
  // The records are joined in the order given, with no header, count or end mark around them. That
  // is why HostSeeds can append a further Records result to a finished input with +=. A repeated
  // index is written again, not merged.
  Bytes input;
  for (const auto& [index, content] : files) input += Record(index, content);
  return input;
}

using qvn_test::SmbiosTable;

// Type 4: socket "CPU0", maker, version, external clock in MHz, cores and threads.
void AddProcessor(SmbiosTable& table, uint16_t clock_mhz, uint8_t cores, uint8_t threads) {
  // String fields hold the 1-based position of a string in this list, so changing the list's order
  // means changing the bytes at 0x04, 0x07 and 0x10 too.
  std::vector<uint8_t>& p = table.Add(4, 0x30, {"CPU0", "Halvern Silicon", "Halvern H7 3600"});
  p[0x04] = 1;                            // socket designation: string 1
  p[0x05] = 0x03;                         // central processor
  p[0x06] = 0xC6;                         // family
  p[0x07] = 2;                            // manufacturer: string 2 (0x08 processor id: zeros)
  p[0x10] = 3;                            // version: string 3
  p[0x11] = 0x8C;                         // voltage
  SmbiosTable::Word(p, 0x12, clock_mhz);  // external clock
  SmbiosTable::Word(p, 0x14, 4800);       // max speed
  SmbiosTable::Word(p, 0x16, 3600);       // current speed
  p[0x18] = 0x41;                         // status: populated, enabled
  p[0x19] = 0x01;                         // upgrade
  SmbiosTable::Word(p, 0x1A, 0x0010);     // 0x1A..0x1F cache handles
  SmbiosTable::Word(p, 0x1C, 0x0011);
  SmbiosTable::Word(p, 0x1E, 0x0012);
  p[0x23] = cores;                     // core count (0x20 serial, asset tag, part number: none)
  p[0x24] = cores;                     // cores enabled
  p[0x25] = threads;                   // thread count
  SmbiosTable::Word(p, 0x26, 0x00FC);  // characteristics
  SmbiosTable::Word(p, 0x28, 0x00C6);  // family 2
  // The one-byte counts above are repeated as words, so a reader gets the same number from either
  // form. With cores 4, both 0x23 and the word at 0x2A hold 4.
  SmbiosTable::Word(p, 0x2A, cores);   // 0x2A..0x2F core/thread counts 2
  SmbiosTable::Word(p, 0x2C, cores);
  SmbiosTable::Word(p, 0x2E, threads);
}

// Type 16: a memory array of `use` (3: system memory) with `slots` devices; its handle.
uint16_t AddMemoryArray(SmbiosTable& table, uint8_t use, uint16_t slots) {
  // `slots` is only the number the array states; the caller adds the matching devices itself.
  // HostSeeds passes 2 and then adds two devices, one of them empty.
  std::vector<uint8_t>& array = table.Add(16, 0x17);
  array[0x04] = 0x03;  // location: system board
  array[0x05] = use;
  array[0x06] = 0x03;                           // error correction: none
  SmbiosTable::DWord(array, 0x07, 0x04000000);  // maximum capacity, KiB (64 GiB)
  SmbiosTable::Word(array, 0x0B, 0xFFFE);       // error information handle
  SmbiosTable::Word(array, 0x0D, slots);        // number of devices (0x0F extended capacity: 0)
  // Each device names its array by this handle. It is the only link that tells system memory from
  // video memory, since the device record itself has no use field.
  return SmbiosTable::Handle(array);
}

// Type 17 (SMBIOS 3.2 length): `size` as the size word, `extended` for 0x7FFF.
void AddMemoryDevice(SmbiosTable& table, uint16_t array, uint16_t size, uint32_t extended,
                     uint8_t type, uint16_t speed, const char* locator, const char* bank) {
  // In SMBIOS a size word of 0 means an empty slot and 0x7FFF sends the reader to the extended
  // size; with the top bit clear, other values are MiB. So 8192 is an 8 GiB module, and `extended`
  // matters only beside 0x7FFF.
  std::vector<uint8_t>& device = table.Add(17, 0x5C, {locator, bank});
  SmbiosTable::Word(device, 0x04, array);      // array handle
  SmbiosTable::Word(device, 0x06, 0xFFFE);     // error handle
  SmbiosTable::Word(device, 0x08, 64);         // total width
  SmbiosTable::Word(device, 0x0A, 64);         // data width
  SmbiosTable::Word(device, 0x0C, size);       // size
  device[0x0E] = 0x09;                         // form factor: DIMM (0x0F device set: none)
  device[0x10] = 1;                            // device locator: string 1
  device[0x11] = 2;                            // bank locator: string 2
  device[0x12] = type;                         // memory type
  SmbiosTable::Word(device, 0x13, 0x0080);     // type detail: synchronous
  SmbiosTable::Word(device, 0x15, speed);      // speed, MT/s (0x17..0x1A strings: none)
  device[0x1B] = 0x01;                         // attributes: rank 1
  SmbiosTable::DWord(device, 0x1C, extended);  // extended size, MiB
  SmbiosTable::Word(device, 0x20, speed);      // configured speed
  SmbiosTable::Word(device, 0x22, 1200);       // 0x22..0x27 voltages
  SmbiosTable::Word(device, 0x24, 1200);
  SmbiosTable::Word(device, 0x26, 1200);
  // 0x28..0x5B technology, capabilities, firmware, ids, extended speeds: zeros.
}

Bytes TableBytes(const SmbiosTable& table) {
  // The result is held once so that both iterators come from the same vector. Building the string
  // from a range also keeps the table's zero bytes, which a C string would end at.
  const std::vector<uint8_t> bytes = table.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

Bytes CPUInfoX86(int processors) {
  Bytes text;
  // Integer division puts two threads on each core: processors 0 and 1 get core id 0, processors 2
  // and 3 core id 1. The sibling and core counts in the text are fixed at 4 and 2, so they fit a
  // call with 4 processors only.
  for (int i = 0; i < processors; ++i) {
    text += "processor\t: " + std::to_string(i) +
            "\nvendor_id\t: HalvernSilicon\ncpu family\t: 6\nmodel\t\t: 158\n"
            "model name\t: Halvern H7-3600 CPU @ 3.60GHz\nstepping\t: 10\ncpu MHz\t\t: 3600.000\n"
            "physical id\t: 0\nsiblings\t: 4\ncore id\t\t: " +
            std::to_string(i / 2) + "\ncpu cores\t: 2\nflags\t\t: fpu vme de pse tsc msr pae\n\n";
  }
  return text;
}

Bytes CPUInfoArm(int processors) {
  Bytes text;
  // Unlike the x86 text, these blocks state no package or core ids, so the laptop seed gives the
  // layout through its topology records alone. The Hardware line comes once, after the last
  // processor's block.
  for (int i = 0; i < processors; ++i) {
    text += "processor\t: " + std::to_string(i) +
            "\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd evtstrm aes pmull sha1 sha2 crc32\n"
            "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\n"
            "CPU part\t: 0xd0c\nCPU revision\t: 1\n\n";
  }
  return text + "Hardware\t: Halvern Tiv board\n";
}

// Record indexes of host_reader_fuzz.cc.
enum HostFile : uint8_t {
  // The position in this list is the number written into the seed, counted from 0, so
  // kMaxFrequency is 17 and kTopology 18. Inserting, removing or moving an entry shifts the
  // records after it, and the list must stay in step with the fuzz target's own.
  kSmbios,
  kUdev,
  kCPUInfo,
  kMemInfo,
  kMachineId,
  kProcModel,
  kFirmwareModel,
  kProductName,
  kProductVersion,
  kProductSerial,
  kProductUUID,
  kProductFamily,
  kSysVendor,
  kBoardName,
  kBoardVendor,
  kChassisType,
  kBaseFrequency,
  kMaxFrequency,
  kTopology
};
enum TopologyFile : uint8_t {
  // These are offsets inside one processor's group of six. Another entry here would also need the
  // 6 in Topology and in kUdevGPU changed, or neighbouring groups would overlap.
  kPackageId,
  kCoreId,
  kPackageList,
  kCoreList,
  kCoreSiblings,
  kThreadSiblings
};
uint8_t Topology(int cpu, TopologyFile file) {
  // Topology(1, kCoreList) is 18 + 1 * 6 + 3 = 27. Only processors 0 to 3 have room: a `cpu` of 4
  // would give 42, which is kUdevGPU.
  return static_cast<uint8_t>(kTopology + cpu * 6 + file);
}
// The files of the rest of the computer, after the four processors' topology files.
enum ComputerFile : uint8_t {
  // Starts at 18 + 24 = 42, just past the last topology file of processor 3, which is 41.
  kUdevGPU = kTopology + 4 * 6,
  kUdevCard,
  kPCIIds,
  kSdaSize,
  kSdaRotational,
  kSdaRemovable,
  kSdaModel,
  kSdaVendor,
  kSdaType,
  kSda1Partition,
  kSdbSize,
  kVdaSize,
  kMd0Size,
  // The computer seed gives this record and the next one empty content, so each is three bytes
  // long: the index and a zero length. This one is 0x37 0x00 0x00.
  kMd0SlaveSda1,
  kMd0SlaveSdb,
  // The computer seed states PRETTY_NAME twice here, first in double and then in single quotes,
  // which exercises both the quoting and the choice between repeated keys.
  kEtcOSRelease,
  kLibOSRelease,
  kKernelRelease,
  kHypervisorType,
  kSystemdContainer,
  kContainerManager,
  kTreeHypervisor,
  kTreeFirmware,
  kTreeUBoot,
  kTreeGPU,
  kBiosVendor,
  kBiosVersion,
  // The computer seed puts 13/45/2023 here: the shape of a date, but with a month and a day that
  // do not exist.
  kBiosDate,
  kPCIFiles  // then class, vendor, device of each PCI function of host_reader_fuzz.cc
};
// The order fixes the record numbers, because PCI multiplies the position by three.
enum PCIFunction : uint8_t { kProcessorGPU, kSecondFunction, kCard, kAPUGPU, kAPUSecurity };
uint8_t PCI(PCIFunction function, int attribute) {
  // `attribute` is 0 for class, 1 for vendor and 2 for device. PCI(kCard, 1) is 70 + 2 * 3 + 1 =
  // 77, and the last one, PCI(kAPUSecurity, 2), is 84, well inside the one-byte index.
  return static_cast<uint8_t>(kPCIFiles + function * 3 + attribute);
}

Bytes UdevModules(std::initializer_list<std::pair<const char*, const char*>> sizes_and_types) {
  // Sizes stay text from the caller to the output, so a value too large for a signed 64-bit
  // number, such as 9223372036854775808, can be written without any conversion here.
  Bytes text = "I:1234567\nE:MEMORY_ARRAY_LOCATION=System Board Or Motherboard\n";
  int index = 0;
  for (const auto& [size, type] : sizes_and_types) {
    const std::string prefix = "E:MEMORY_DEVICE_" + std::to_string(index) + "_";
    // A size of exactly "0" marks the slot as not present, but its other properties are still
    // written.
    text += prefix + "PRESENT=" + (std::string(size) == "0" ? "0" : "1") + "\n";
    text += prefix + "SIZE=" + size + "\n" + prefix + "TYPE=" + type + "\n";
    text += prefix + "SPEED_MTS=4266\n" + prefix + "CONFIGURED_SPEED_MTS=4266\n";
    text += prefix + "LOCATOR=DIMM " + std::to_string(index) + "\n";
    text += prefix + "BANK_LOCATOR=BANK " + std::to_string(index) + "\n";
    ++index;
  }
  // After the loop `index` equals the number of modules listed, so the stated device count
  // includes slots marked not present.
  return text + "E:MEMORY_ARRAY_NUM_DEVICES=" + std::to_string(index) + "\n";
}

std::vector<std::pair<std::string, Bytes>> HostSeeds() {
  SmbiosTable desktop_table;
  desktop_table.NextHandle(0x0004);
  AddProcessor(desktop_table, 100, 4, 8);
  desktop_table.NextHandle(0x1000);
  // The array has to be added before its devices, because they store the handle it returns.
  const uint16_t system = AddMemoryArray(desktop_table, 3, 2);
  desktop_table.NextHandle(0x1100);
  AddMemoryDevice(desktop_table, system, 8192, 0, 0x1A, 3200, "DIMM 0", "BANK 0");
  // A size word of 0 makes this the empty second slot of the array, which states two devices.
  AddMemoryDevice(desktop_table, system, 0, 0, 0x02, 0, "DIMM 1", "BANK 1");
  desktop_table.NextHandle(0x2000);
  const uint16_t video = AddMemoryArray(desktop_table, 4, 1);  // video memory: not counted
  desktop_table.NextHandle(0x2100);
  AddMemoryDevice(desktop_table, video, 2048, 0, 0x18, 1600, "VRAM", "");
  // MemTotal is a little below the 8 GiB module in the table (8388608 kB), as on a real Linux
  // system, where the kernel leaves out memory it reserves.
  Bytes desktop = Records({{kSmbios, TableBytes(desktop_table)},
                           {kCPUInfo, CPUInfoX86(4)},
                           {kMemInfo, "MemTotal:        8041436 kB\nMemFree:  1000 kB\n"},
                           {kMachineId, "4f1d2a7c9b3e48d6a1f07c2e5b9d3a61\n"},
                           {kProductName, "TivForge Desktop\n"},
                           {kProductVersion, "TF-3600\n"},
                           {kProductSerial, "QX4HT7MK2PLV\n"},
                           {kProductUUID, "3f2504e0-4f89-11d3-9a0c-0305e82c3301\n"},
                           {kSysVendor, "HALVERN\n"},
                           {kBoardName, "Tiv-5C1E0B77\n"},
                           {kChassisType, "3\n"},
                           {kBaseFrequency, "3600000\n"},
                           {kMaxFrequency, "4800000\n"}});
  // The core ids and lists repeat the layout of CPUInfoX86(4): processors 0 and 1 share core 0 and
  // list "0-1", processors 2 and 3 share core 1 and list "2-3".
  for (int cpu = 0; cpu < 4; ++cpu) {
    desktop += Records({{Topology(cpu, kPackageId), "0\n"},
                        {Topology(cpu, kCoreId), std::to_string(cpu / 2) + "\n"},
                        {Topology(cpu, kPackageList), "0-3\n"},
                        {Topology(cpu, kCoreList), cpu < 2 ? "0-1\n" : "2-3\n"}});
  }
  // There is no SMBIOS record here, so the modules come from udev's text alone. The model texts
  // get their zero byte appended as a character, because a zero inside a literal would end its
  // conversion to a string; device-tree strings end in such a byte.
  Bytes laptop =
      Records({{kUdev, UdevModules({{"8589934592", "LPDDR4"}, {"8589934592", "LPDDR4"}})},
               {kCPUInfo, CPUInfoArm(2)},
               {kMemInfo, "MemTotal:       16131832 kB\n"},
               {kProcModel, Bytes("Halvern TivSlate 13") + '\0'},
               {kFirmwareModel, Bytes("Halvern TivSlate 13") + '\0'},
               {kChassisType, "10\n"}});
  // This uses the sibling files where the desktop uses the package and core lists, so the two
  // seeds cover both sets of names. Each processor is its own only thread sibling, which makes two
  // cores with one thread each.
  for (int cpu = 0; cpu < 2; ++cpu) {
    laptop += Records({{Topology(cpu, kPackageId), "0\n"},
                       {Topology(cpu, kCoreId), std::to_string(cpu) + "\n"},
                       {Topology(cpu, kCoreSiblings), "0-1\n"},
                       {Topology(cpu, kThreadSiblings), std::to_string(cpu) + "\n"}});
  }
  // Edges: an extended-size module, sizes that would wrap when summed, repeated sibling ranges,
  // placeholder texts and an all-zero UUID.
  SmbiosTable wide_table;
  wide_table.NextHandle(0x1000);
  const uint16_t wide = AddMemoryArray(wide_table, 3, 1);
  wide_table.NextHandle(0x1100);
  // The extended size of 0x00080000 MiB is 512 GiB. By the SMBIOS standard a speed word of 0xFFFF
  // refers to the extended speed fields, and those are left zero.
  AddMemoryDevice(wide_table, wide, 0x7FFF, 0x00080000, 0x22, 0xFFFF, "A1", "");
  Bytes sibling_list;
  // Gives "0-1023" four times, separated by commas with none in front. A reader that adds up range
  // lengths gets 4096, one that counts distinct processors 1024.
  for (int i = 0; i < 4; ++i) sibling_list += (i ? "," : "") + std::string("0-1023");
  // The first two udev sizes are 2^63 each, so a 64-bit sum wraps to 0 and the third module would
  // leave 8589934592, a believable but wrong total. The bare kTopology is processor 0's package
  // id, since both offsets are 0. The list "3-1,x,7-" holds a reversed range, a non-number and a
  // range without an end.
  Bytes edges = Records({{kSmbios, TableBytes(wide_table)},
                         {kUdev, UdevModules({{"9223372036854775808", "DDR5"},
                                              {"9223372036854775808", "DDR5"},
                                              {"8589934592", "Unknown"}})},
                         {kProductName, "To Be Filled By O.E.M.\n"},
                         {kProductUUID, "00000000-0000-0000-0000-000000000000\n"},
                         {kBoardName, "Default string\n"},
                         {kTopology, "0\n"},
                         {Topology(0, kPackageList), sibling_list + "\n"},
                         {Topology(1, kCoreList), "3-1,x,7-\n"}});
  // The rest of the computer: two GPUs and a second display function, udev's and pci.ids'
  // names, disks in an md array, os-release, a container in a virtual machine, firmware.
  Bytes computer =
      Records({{PCI(kProcessorGPU, 0), "0x030000\n"},
               {PCI(kProcessorGPU, 1), "0x1f4a\n"},
               {PCI(kProcessorGPU, 2), "0x3e92\n"},
               {PCI(kSecondFunction, 0), "0x038000\n"},
               {PCI(kSecondFunction, 1), "0x1f4a\n"},
               {PCI(kSecondFunction, 2), "0x3e93\n"},
               {PCI(kCard, 0), "0x030200\n"},
               {PCI(kCard, 1), "0x1e2b\n"},
               {PCI(kCard, 2), "0x1c8d\n"},
               {PCI(kAPUGPU, 0), "0x030000\n"},
               {PCI(kAPUGPU, 1), "0x1a03\n"},
               {PCI(kAPUGPU, 2), "0x2000\n"},
               {PCI(kAPUSecurity, 0), "0x108000\n"},
               {PCI(kAPUSecurity, 1), "0x1e2c\n"},
               {PCI(kAPUSecurity, 2), "0x0001\n"},
               {kUdevGPU,
                "E:ID_VENDOR_FROM_DATABASE=Tivworks Corporation\n"
                "E:ID_MODEL_FROM_DATABASE=TG9 [Tivra 620 Graphics]\n"},
               {kUdevCard, "E:ID_VENDOR_FROM_DATABASE=Halvern Devices, Inc. [HDV/HDX]\n"},
               {kPCIIds,
                "1e2b  Halvern Devices, Inc. [HDV/HDX]\n\t1c8d  HX40M [Vireo HX 40]\n"
                "1a03  Halvern Systems Ltd.\n\t2000  Halvern Graphics Family\n"},
               {kSdaSize, "3907029168\n"},
               {kSdaRotational, "1\n"},
               {kSdaRemovable, "0\n"},
               {kSdaModel, "HALVERN HD2000\n"},
               {kSdaVendor, "HALVERN\n"},
               {kSdaType, "0\n"},
               {kSda1Partition, "1\n"},
               {kSdbSize, "3907029168\n"},
               {kVdaSize, "41943040\n"},
               {kMd0Size, "3906766848\n"},
               {kMd0SlaveSda1, ""},
               {kMd0SlaveSdb, ""},
               {kEtcOSRelease, "PRETTY_NAME=\"Halvern OS 2\"\nPRETTY_NAME='Halvern OS 3'\n"},
               {kLibOSRelease, "PRETTY_NAME=\"Halvern OS\"\n"},
               {kKernelRelease, "6.1.0-tiv\n"},
               {kHypervisorType, "xen\n"},
               {kSystemdContainer, "docker\n"},
               {kTreeHypervisor, Bytes("linux,kvm") + '\0'},
               {kTreeFirmware, Bytes("halvern,boot-firmware") + '\0'},
               {kTreeUBoot, Bytes("2024.01-halvern") + '\0'},
               {kTreeGPU, Bytes("tiv,tivra-g7") + '\0'},
               {kBiosVendor, "Halvern\n"},
               {kBiosVersion, "1.24.0\n"},
               {kBiosDate, "13/45/2023\n"}});
  // The first of each pair becomes the seed's file name in WriteSeeds, so names must differ within
  // one target or the later seed replaces the earlier.
  return {{"desktop", desktop}, {"laptop", laptop}, {"edges", edges}, {"computer", computer}};
}

Bytes Plist(std::initializer_list<std::pair<const char*, const char*>> texts) {
  Bytes xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, text] : texts) {
    // Keys and texts go in without XML escaping, so callers must not pass a bare `&` or `<`, or
    // the list would no longer be well formed. Converting `key` to a string first is what makes
    // the + operators join text.
    xml += "<key>" + Bytes(key) + "</key><string>" + text + "</string>\n";
  }
  return xml + "</dict>\n</plist>\n";
}

// Record indexes of bundle_fuzz.cc.
enum BundleRecord : uint8_t {
  // Numbering starts at 0 again: an index has meaning only within its own target, and 0 is the
  // SMBIOS table for the host reader but the string table here.
  kTable,
  kProcessors,
  kEnglish,
  kMachineTypes,
  kFolder,
  kPreferred,
  kLocale
};

std::vector<std::pair<std::string, Bytes>> BundleSeeds() {
  const Bytes german = Plist({{"MHzFormat", "%d MHz"},
                              {"GHzFormat", "%@ GHz"},
                              {"IntelSpeedAndTypeFormat", "%1$@ %2$@"},
                              {"Intel2xCPUFormat", "2 x %@"},
                              {"IntelNxCPUFormat", "%1$d x %2$@"},
                              {"DecimalGB", "%@ GB"},
                              {"DecimalTB", "%@ TB"},
                              {"TivForge", "TivForge (Schmiede)"},
                              {"NoSerialNumberFound", "Keine Seriennummer"}});
  const Bytes english = Plist({{"MHzFormat", "%d MHz"},
                               {"GHzFormat", "%@ GHz"},
                               {"DecimalGB", "%@ GB"},
                               {"TivForge", "TivForge"}});
  const Bytes processors = Plist({{"Quad-Core Intel Core i7", "Intel Core i7 mit vier Kernen"}});
  const Bytes machine_types = Plist({{"TivForge10,1", "TivForge"}, {"TivSlate3,1", "TivSlate"}});
  // These formats strain the expansion of arguments: the first takes its two in reverse order, the
  // second reads its field width from a second argument, and the third wants two objects where the
  // German and English tables want one.
  const Bytes swapped = Plist({{"IntelSpeedAndTypeFormat", "%2$@ @ %1$@"},
                               {"MHzFormat", "%1$*2$d MHz"},
                               {"GHzFormat", "%@ %@ GHz"}});
  // Records may be left out: the last seed has neither a table nor a folder, and its preferred
  // list "xx,C" names no language that another record supplies. The first two pair a folder with a
  // preference written differently, such as "sr-Latn" with "sr_RS@latin".
  return {
      {"german", Records({{kTable, german},
                          {kProcessors, processors},
                          {kEnglish, english},
                          {kMachineTypes, machine_types},
                          {kFolder, "de"},
                          {kPreferred, "de_CH.UTF-8,fr"},
                          {kLocale, "de_CH"}})},
      {"serbian-latin", Records({{kTable, swapped},
                                 {kEnglish, english},
                                 {kFolder, "sr-Latn"},
                                 {kPreferred, "sr_RS@latin"},
                                 {kLocale, "sr_RS"}})},
      {"english-only",
       Records({{kEnglish, english}, {kMachineTypes, machine_types}, {kPreferred, "xx,C"}})},
  };
}

std::vector<std::pair<std::string, Bytes>> LanguageSeeds() {
  // The languages target splits its input at the first zero byte, so the first seed, which has
  // none, leaves the number locale empty. In the others the list is made a Bytes before the zero
  // is added, because a literal plus a character would be pointer arithmetic. The spaces around
  // es-419 are part of the input.
  return {{"posix", "de_CH.UTF-8@euro,sr_RS@latin,zh_TW"},
          {"aliases", Bytes("iw,in,sh,no,nn,pt_BR") + '\0' + "pt_BR"},
          {"tags", Bytes("zh-Hant-TW, es-419 ,en-GB,C,POSIX") + '\0' + "de_DE.UTF-8"}};
}

bool WriteSeeds(const fs::path& folder, const std::vector<std::pair<std::string, Bytes>>& seeds) {
  std::error_code error;
  // The error code keeps this from throwing, and its value is not looked at: if the folder could
  // not be made, opening the first file in it fails and is reported below. A folder that already
  // exists is no error.
  fs::create_directories(folder, error);
  for (const auto& [name, bytes] : seeds) {
    // Truncating lets a shorter seed fully replace a longer one from an earlier run. Files of
    // other names in the folder stay as they are.
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    // A failed open also ends up here, since writing to a stream that did not open fails. The
    // first failure stops the loop, and seeds already written remain.
    if (!(file << bytes)) {
      std::fprintf(stderr, "%s: cannot write\n", (folder / name).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path corpus = argv[1];
  // The && chain stops at the first target that fails, so later targets are then neither built nor
  // written. The folder names must match the targets the record numbers were made for.
  const bool written = WriteSeeds(corpus / "host_reader", HostSeeds()) &&
                       WriteSeeds(corpus / "bundle", BundleSeeds()) &&
                       WriteSeeds(corpus / "languages", LanguageSeeds());
  // The exit status is 0 when all seeds were written and 1 after a write failure; 2 is kept for a
  // wrong argument count.
  return written ? 0 : 1;
}
