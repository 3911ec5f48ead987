// SPDX-License-Identifier: MIT
#include "machine/host_linux/fact_rows.h"

#include <algorithm>

#include "machine/host_linux/facts/computer_properties.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/kernel_variables.h"
#include "machine/host_linux/facts/os_release.h"
#include "machine/host_linux/facts/product_name.h"
#include "machine/host_linux/facts/registry_properties.h"
#include "machine/host_linux/tables/firmware_files.h"
#include "qo/fact_keys.hpp"
#include "qo/machine.h"
#include "qo/made_once.hpp"

namespace qo::machine {
namespace {

using namespace firmware;
using namespace source;
using Sources = std::vector<FactSource>;

// A per-processor number; the first processor's stands for all of them.
constexpr FactSource NumberFile(std::string_view path) { return File(path, SourceCheck::kNumber); }

// The variable's key and width come from the one list of them (qo/fact_keys.hpp).
FactRow Kernel(const facts::KernelVariable& variable, std::string label,
               FactReader<KernelValue> reader, Sources sources, FactDocs docs) {
  // The braces fill FactRow by position: kind, entry, key, label, width, reader, sources, docs. A
  // kernel variable sits in no registry entry, so the entry is empty and RowAnswered looks the
  // variable up by key alone. Just three rows of MakeRows pass a label. The members that the
  // wrappers below set, unused and answered_from, are not in the braces and keep their defaults.
  return {FactKind::kKernel, "",     variable.key,       std::move(label),
          variable.width,    reader, std::move(sources), docs};
}

// The property's entry and key come from the one list of them (qo/fact_keys.hpp).
FactRow Registry(const facts::RegistryProperty& property, FactReader<Properties> reader,
                 Sources sources, FactDocs docs) {
  // Entry and key together name the property, and RowAnswered passes both to the machine. The
  // entry is also what HostRegistryTree grows its tree from. Label and width are filled by Kernel
  // alone.
  return {
      FactKind::kRegistry, property.entry, property.key, "", 0, reader, std::move(sources), docs};
}

// A device fact is asked for by its key only, so the entry stays empty and HostRegistryTree passes
// these rows by.
FactRow Device(std::string key, DeviceFactReader reader, Sources sources, FactDocs docs) {
  return {FactKind::kDevice, "", std::move(key), "", 0, reader, std::move(sources), docs};
}

// A machine has one host UUID, and RowAnswered asks for it without a key. The label therefore goes
// into the key member, third in the braces, and the label member stays empty; code that wants this
// row's name has to read the key.
FactRow HostUUID(std::string label, HostUUIDReader reader, Sources sources, FactDocs docs) {
  return {FactKind::kHostUUID, "", std::move(label), "", 0, reader, std::move(sources), docs};
}

// A row whose fact does not apply to every machine: a source that holds something without
// giving it a value is "not applicable" rather than unreadable.
FactRow NotEverywhere(FactRow row) {
  // The row comes in by value and is moved out again, so the wrappers nest around a builder's
  // temporary. This one and NothingThere write the same member, and the outer of the two would
  // win, so a row takes one or the other. On a computer without a hypervisor, for example, the DMI
  // vendor file still holds text, and that is no failure to read it.
  row.unused = SourceReason::kNotApplicable;
  return row;
}

// A row whose sources may all be there and hold none of the fact (a PCI tree without a display
// controller, a sys/block without a disk): "absent", not unreadable.
FactRow NothingThere(FactRow row) {
  // An empty sys/block can be read without trouble, so the default reason would wrongly describe
  // it as something the reader did not understand. The four graphics rows and the four storage
  // rows of MakeRows are wrapped this way.
  row.unused = SourceReason::kAbsent;
  return row;
}

// A row whose reader says which source its answer came from.
FactRow AnsweredFrom(FactRow row, AnswerSource source) {
  // Needed where the order of the sources does not tell which one the value rests on. The
  // container row lists six places, and the kernel release file among them is there on an ordinary
  // Linux system too, so its presence does not show that it gave the answer.
  row.answered_from = source;
  return row;
}

// This list, kGraphicsSources and kMemorySizes are vectors built by run-time initialisation when
// the program or library is loaded, and MakeRows copies from them. HostFactRows must therefore not
// be reached from another source file's static initialiser, which could run before they exist.
const Sources kDeviceTreeModels = {Firmware(kDeviceTreeModel), Firmware(kDeviceTreeBaseModel)};

// Joins two source lists, keeping the order of trying. The first is taken by value and grown, so a
// shared list such as kMemorySizes is copied and stays as it was. Then({Firmware(kProductName)},
// kDeviceTreeModels) gives three sources: the product name, the device-tree model and the base
// model.
Sources Then(Sources first, const Sources& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// The cpuinfo and sysfs places of the rated clock, in the order they are tried.
Sources RatedClockSources() {
  // Two rows use this list. The maximum-frequency row takes the eight sources as they are; the
  // frequency row adds the current "cpu MHz" through Then, making nine, so that a momentary clock
  // comes behind the rated ones. A place added here reaches both rows, but the text in their docs
  // has to be changed by hand.
  return {CPUInfoField("model name", SourceArch::kAny, SourceCheck::kSpeed),
          NumberFile("sys/devices/system/cpu/cpu0/cpufreq/base_frequency"),
          NumberFile("sys/devices/system/cpu/cpu0/acpi_cppc/nominal_freq"),
          CPUID(0x16),
          CPUInfoField("clock", SourceArch::kPower, SourceCheck::kNumber),
          CPUInfoField("cpu MHz static", SourceArch::kS390, SourceCheck::kNumber),
          CPUInfoField("CPU MHz", SourceArch::kLoongArch, SourceCheck::kNumber),
          NumberFile("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")};
}

// The display controllers: PCI devices, else the device tree's GPU nodes.
const Sources kGraphicsSources = {File("sys/bus/pci/devices"), File("proc/device-tree")};

// Three rows share this pair: the module sizes take it as it is, the installed memory adds
// MemTotal behind it, and the platform feature adds the files that name the board and its maker.
const Sources kMemorySizes = {Smbios(17, 0x0C, 2, "size"), Udev("SIZE")};

// Ties each fact to its reader, its sources and its documentation. Reader and source list are
// separate members and nothing here derives one from the other, so a change to where a reader
// looks needs the list and the docs changed with it. One reader may serve several rows:
// MemoryDeviceProperties, GraphicsProperty and StorageProperty each stand in four. Row order
// matters: some docs point to an earlier row, as in "as above" and "as for the vendor", and
// HostFirmwareFiles and HostRegistryTree follow the order of the table.
std::vector<FactRow> MakeRows() {
  return {
      Kernel(facts::kModelIdentifier, "(model identifier)", ModelIdentifier,
             Then({Firmware(kProductName)}, kDeviceTreeModels),
             {"the product name, ASCII",
              "`/sys/class/dmi/id/product_name`; else the device-tree model "
              "(`/proc/device-tree/model`, `/sys/firmware/devicetree/base/model`)",
              "no"}),
      Kernel(facts::kBusFrequency, "(bus frequency)", BusFrequency,
             {Smbios(4, 0x12, 2, "external clock")},
             {"the processor's external clock, Hz",
              "SMBIOS processor record (type 4, external clock) in "
              "`/sys/firmware/dmi/tables/DMI`",
              "yes"}),
      Kernel(facts::kMemorySize, "(memory size)", MemorySize,
             Then(kMemorySizes, {Field("proc/meminfo", "MemTotal")}),
             {"installed memory, bytes",
              "sum of the SMBIOS memory-device sizes (type 17, in a system-memory array or naming "
              "none that exists; extended size field); else the same sizes from udev's database; "
              "else `MemTotal` of `/proc/meminfo` (which is a little less than what is "
              "installed). Sizes that add up past 2^64 bytes count as unreadable",
              "SMBIOS: yes; udev, meminfo: no"}),
      Kernel(facts::kUsableMemorySize, "", UsableMemorySize, {Field("proc/meminfo", "MemTotal")},
             {"the memory the kernel can use, bytes: what is installed less what the firmware "
              "and the kernel's own image keep",
              "`MemTotal` of `/proc/meminfo`", "no"}),
      Kernel(facts::kCPUFamily, "", ProcessorFamily,
             {CPUID(0x1), CPUInfoField("cpu family", SourceArch::kX86),
              CPUInfoField("CPU implementer", SourceArch::kArm)},
             {"a code for the processor's design, the same for every processor of one design; "
              "never one of the three codes the library reserves",
              "a 32-bit mix of: the x86 vendor, family and model (CPUID leaves 0 and 1 on the real "
              "system, else `vendor_id`, `cpu family` and `model` of `/proc/cpuinfo`); the Arm "
              "implementer and part of every core type (`CPU implementer`, `CPU part`); else the "
              "architecture (POWER, s390, RISC-V, LoongArch, SPARC); else one fixed code for a "
              "processor "
              "nothing identifies. Read once per host machine",
              "no"}),
      Kernel(facts::kPackages, "", Packages,
             {File("sys/devices/system/cpu/cpu0/of_node"),
              File("sys/devices/system/cpu/cpu0/topology/package_cpus_list"),
              File("sys/devices/system/cpu/cpu0/topology/core_siblings_list"),
              File("sys/devices/system/cpu/cpu0/topology/physical_package_id")},
             {"processor packages (sockets), as lscpu counts them",
              "packages under `/sys/devices/system/cpu/cpuN/topology`: one `package_cpus_list` "
              "(or `core_siblings_list`) read per package, else distinct `physical_package_id` "
              "(offline processors do not count); processors the device tree describes "
              "(`cpuN/of_node`) are one package, as the kernel numbers their clusters as "
              "packages. Walked again only when `/sys/devices/system/cpu/online` (read each "
              "call) changes",
              "no"}),
      Kernel(facts::kLogicalCPUs, "", LogicalCPUs,
             {File("sys/devices/system/cpu/online", SourceCheck::kNumber)},
             {"online logical processors", "`/sys/devices/system/cpu/online`", "no"}),
      Kernel(facts::kCPUFrequency, "", ClockFrequency,
             Then(RatedClockSources(),
                  {CPUInfoField("cpu MHz", SourceArch::kAny, SourceCheck::kNumber)}),
             {"the rated clock, Hz",
              "as `hw.cpufrequency_max`; where no rated clock is stated, the first `cpu MHz` of "
              "`/proc/cpuinfo` (the clock at the moment it was read). Read once per host machine",
              "no"}),
      Kernel(facts::kCPUFrequencyMax, "", RatedClockFrequency, RatedClockSources(),
             {"the rated clock, Hz (64-bit): the highest clock the maker rates the processor for, "
              "never a boost or turbo figure, which the library would show as the processor's "
              "speed",
              "the brand string's nominal speed (\"@ 2.80GHz\"); else the highest cpufreq "
              "`base_frequency` of any processor; else the highest ACPI CPPC "
              "`acpi_cppc/nominal_freq`; else CPUID leaf 0x16 (x86, real system); else `clock` "
              "(POWER), `cpu MHz static` (s390), `CPU MHz` (LoongArch) or `Cpu0ClkTck` (SPARC) of "
              "`/proc/cpuinfo`; else "
              "the highest cpufreq `cpuinfo_max_freq` of any processor (cpufreq files are not "
              "tried where `/sys/devices/system/cpu/cpufreq` exists and holds no `policyN`). Read "
              "once per host machine",
              "no"}),
      Kernel(facts::kCoreCount, "", Cores,
             {File("sys/devices/system/cpu/cpu0/topology/core_cpus_list"),
              File("sys/devices/system/cpu/cpu0/topology/thread_siblings_list"),
              File("sys/devices/system/cpu/cpu0/topology/core_id")},
             {"physical cores",
              "cores of the same folders: one `core_cpus_list` (or `thread_siblings_list`) read "
              "per core, else distinct (package, `core_id`) pairs; the same walk as `hw.packages`",
              "no"}),
      Kernel(facts::kOSRelease, "", KernelRelease,
             {File("proc/sys/kernel/osrelease", SourceCheck::kReadable)},
             {"the kernel's release, ASCII", "`/proc/sys/kernel/osrelease`", "no"}),

      Registry(
          facts::kSerialNumber, SerialNumberProperty, {Firmware(kProductSerial)},
          {"the product serial number, a string", "`/sys/class/dmi/id/product_serial`", "yes"}),
      NotEverywhere(Registry(
          facts::kPlatformFeature, PlatformFeatureProperty,
          Then(kMemorySizes, {Firmware(kDeviceTreeModel), Companion(kProductName),
                              Companion(kSysVendor), Firmware(kDeviceTreeBaseModel)}),
          {"the feature word, 8 bytes little-endian: 2 (memory cannot be upgraded) where the "
           "memory is soldered; 0 (upgradable) where every populated module sits in a slot; "
           "absent otherwise",
           "SMBIOS or udev memory devices of an LPDDR type, of form factor \"Row Of Chips\" "
           "or with an on-board/built-in locator; a device-tree board "
           "(`/proc/device-tree/model`) without DMI. Modules in slots: form factor SIMM, "
           "DIMM, RIMM, SODIMM, SRIMM or FB-DIMM",
           "SMBIOS: yes; udev, device tree: no"})),
      Registry(facts::kBoardId, BoardIdProperty, {Firmware(kBoardName)},
               {"the board name, text and one zero byte", "`/sys/class/dmi/id/board_name`", "no"}),
      NotEverywhere(Registry(
          facts::kCPUType, CPUTypeProperty, {CPUID(0x80000002), CPUInfoField("model name")},
          {"two bytes, minor then major processor line, for Intel Core Solo/Duo (2), Core 2 "
           "(3), Xeon (5), Core i5 (6), i7 (7), i3 (9), Xeon E5 (10), Core M (11), m3 (12), "
           "m5 (13), m7 (14), Xeon W (15), i9 (16); minor is always 1. Absent for every "
           "other processor",
           "the brand string: CPUID leaves 0x80000002-4 (x86), else `model name` of "
           "`/proc/cpuinfo`",
           "no"})),
      Registry(facts::kProcessorName, ProcessorNameProperty,
               {CPUID(0x80000002), CPUInfoField("model name", SourceArch::kX86),
                CPUInfoField("CPU implementer", SourceArch::kArm),
                CPUInfoField("uarch", SourceArch::kRiscV),
                OnlyOn(File("sys/devices/system/cpu/cpu0/of_node/compatible"), SourceArch::kRiscV),
                CPUInfoField("cpu", SourceArch::kPower), CPUInfoField("machine", SourceArch::kS390),
                CPUInfoField("Model Name", SourceArch::kLoongArch)},
               {"the processor's own name, a string: the x86 brand tidied (\"AMD EPYC 7451\", "
                "\"Intel Core i7-12700H\"); Arm core types by name, fastest first (\"Arm "
                "Cortex-X3 + A710 + A715 + A510\"); \"SiFive U74-MC\"; \"POWER7\"; \"IBM z15\"; "
                "\"Loongson-3A5000\"; \"UltraSparc II\"",
                "the brand string; `CPU implementer` and `CPU part` of every processor (Arm); "
                "`uarch` of `/proc/cpuinfo`, else the `compatible` of cpu0's device-tree node "
                "(RISC-V); `cpu` (POWER); the machine type (s390); `Model Name` (LoongArch); `cpu` "
                "(SPARC). Read once per host machine",
                "no"}),
      Registry(facts::kDIMMSpeeds, MemoryDeviceProperties,
               {Smbios(17, 0x20, 2, "configured speed"), Smbios(17, 0x15, 2, "speed"),
                Udev("CONFIGURED_SPEED_MTS"), Udev("SPEED_MTS")},
               {"one \"N MHz\" text a slot (\"0 MHz\" for an empty one)",
                "SMBIOS memory devices (configured speed, else rated speed, each with its "
                "extended field, in MT/s); else udev's `MEMORY_DEVICE_n_CONFIGURED_SPEED_MTS`, "
                "else `_SPEED_MTS`, in `/run/udev/data/+dmi:id`",
                "SMBIOS: yes; udev: no"}),
      Registry(facts::kDIMMTypes, MemoryDeviceProperties,
               {Smbios(17, 0x12, 1, "memory type"), Udev("TYPE")},
               {"one type name a slot (\"DDR4\"; empty for an empty slot)",
                "SMBIOS memory type; else udev's `MEMORY_DEVICE_n_TYPE`", "as above"}),
      Registry(facts::kSlotNames, MemoryDeviceProperties,
               {Smbios(17, 0x10, 1, "device locator"), Udev("LOCATOR")},
               {"four zero bytes, then one name a slot: locator/bank (\"DIMM1/BANK 0\")",
                "SMBIOS device and bank locators; else udev's `LOCATOR` and `BANK_LOCATOR`",
                "as above"}),
      Registry(facts::kMemoryModuleSizes, MemoryDeviceProperties, kMemorySizes,
               {"one 8-byte record a slot: the module size in bytes, big-endian; zero for an "
                "empty slot",
                "the same sizes", "as above"}),
      Registry(facts::kChassisType, ChassisTypeProperty,
               {Firmware(kChassisType, SourceCheck::kNumber)},
               {"the chassis type as SMBIOS names it (\"Desktop\", \"Notebook\"; \"Rack Mount "
                "Chassis\" is written \"Rack Mount\"), text and one zero byte",
                "`/sys/class/dmi/id/chassis_type`", "no"}),
      Registry(facts::kFirmwareVendor, FirmwareProperty,
               {Firmware(kBiosVendor), Companion(kBiosVersion), Companion(kBiosDate),
                Smbios(0, 0x04, 1, "vendor"), File("proc/device-tree/firmware/compatible")},
               {"the firmware's maker, a string",
                "`/sys/class/dmi/id/bios_vendor`; where none of the `bios_*` files is there, "
                "the SMBIOS BIOS record (type 0) of `/sys/firmware/dmi/tables/DMI`; else the "
                "device tree's `firmware` node (its `compatible`)",
                "no"}),
      Registry(facts::kFirmwareVersion, FirmwareProperty,
               {Firmware(kBiosVersion), Companion(kBiosVendor), Companion(kBiosDate),
                Smbios(0, 0x05, 1, "version"), File("proc/device-tree/chosen/u-boot,version")},
               {"the firmware's version, a string",
                "`/sys/class/dmi/id/bios_version`; else the SMBIOS BIOS record, as for the "
                "vendor; else the boot loader's "
                "`/chosen/u-boot,version` beside the device tree's firmware node",
                "no"}),
      Registry(
          facts::kFirmwareDate, FirmwareProperty,
          {Firmware(kBiosDate), Companion(kBiosVendor), Companion(kBiosVersion),
           Smbios(0, 0x08, 1, "release date")},
          {"the firmware's release date, \"YYYY-MM-DD\" (a date of that form with a month "
           "past 12 or a day past 31 is none; other texts as written)",
           "`/sys/class/dmi/id/bios_date`; else the SMBIOS BIOS record, as for the vendor", "no"}),
      NothingThere(Registry(
          facts::kGPUIds, GraphicsProperty, kGraphicsSources,
          {"4 bytes a display controller, vendor then device id, big-endian (zero for a "
           "device-tree GPU); in bus order, device-tree GPUs last. A display function in "
           "the slot of a GPU listed before it (an old chipset's function 1) is the same GPU",
           "`class`, `vendor` and `device` of the PCI devices of class 0x03 under "
           "`/sys/bus/pci/devices`; the device tree's `gpu` nodes (top level and below "
           "`soc`). Read once per host machine",
           "no"})),
      NothingThere(Registry(
          facts::kGPUNames, GraphicsProperty,
          Then(kGraphicsSources,
               {File("usr/share/misc/pci.ids"), File("usr/share/hwdata/pci.ids")}),
          {"one name a GPU: the maker as its database writes it, without legal and generic "
           "words (\"NVIDIA\", \"ASPEED\", \"Matrox\"; a short name in brackets wins: "
           "\"AMD\") and never twice, then the marketing name where the entry gives one in "
           "brackets (\"Intel UHD Graphics 620\"); a virtual GPU no database names by a "
           "table (\"QEMU Standard VGA\"); else the vendor with the ids (\"Tivworks "
           "1f4a:7777\"); empty only where nothing knows the vendor. Each part is checked as "
           "UTF-8 on its own and cut to 128 bytes, the name to 256, at a character",
           "udev's `ID_VENDOR_FROM_DATABASE` and `ID_MODEL_FROM_DATABASE` in "
           "`/run/udev/data/+pci:ADDRESS`; else the PCI ID database "
           "`/usr/share/misc/pci.ids` (`/usr/share/hwdata/pci.ids`) below the same root; the "
           "`compatible` of a device-tree GPU",
           "no"})),
      NothingThere(Registry(
          facts::kGPUKinds, GraphicsProperty, kGraphicsSources,
          {"one word a GPU: \"integrated\" (part of the processor), \"discrete\" (a card) "
           "or \"onboard\" (the VGA of the board's management controller)",
           "the device's ids and place: ASPEED's and Matrox's G200 server parts (and "
           "Huawei's iBMC VGA) are onboard wherever they sit; on a root bus (`pciDDDD:BB`) "
           "integrated; behind a bridge beside a function of another maker on the same bus "
           "(a processor's internal bridge) integrated; else discrete; device-tree GPUs "
           "integrated",
           "no"})),
      NothingThere(Registry(facts::kGPUAddresses, GraphicsProperty, kGraphicsSources,
                            {"one PCI address a GPU (\"0000:01:00.0\"; a device-tree GPU's node, "
                             "\"gpu@fd4a0000\")",
                             "the device's entry in `/sys/bus/pci/devices`", "no"})),
      NothingThere(
          Registry(facts::kDiskSizes, StorageProperty, {File("sys/block")},
                   {"8 bytes a fixed disk, its capacity in bytes, big-endian; disks in name order",
                    "`size` (in 512-byte units) of the disks under `/sys/block`: NVMe, SATA/SAS, "
                    "virtio, eMMC and md arrays (their members not again); not loop, ram, zram, "
                    "device-mapper, network, optical (`sr`, SCSI type 5), removable (`removable`), "
                    "SD cards, eMMC boot areas or empty devices",
                    "no"})),
      NothingThere(Registry(
          facts::kDiskKinds, StorageProperty, {File("sys/block")},
          {"one word a disk: \"SSD\", \"HDD\" or \"virtual\" (a disk a hypervisor "
           "provides, which is neither)",
           "virtio (`vdX`) and Xen (`xvdX`) disks, and disks whose `device/model` or "
           "`device/vendor` begins with QEMU, VBOX, VMware, Msft, Virtual, PersistentDisk "
           "or Amazon, are virtual; else NVMe is SSD; else `queue/rotational` (0 SSD, 1 HDD)",
           "no"})),
      NothingThere(
          Registry(facts::kDiskModels, StorageProperty, {File("sys/block")},
                   {"one model name a disk (empty where none is stated), at most 128 bytes",
                    "`device/model`, else `device/name` (eMMC)", "no"})),
      NothingThere(Registry(
          facts::kDiskDevices, StorageProperty, {File("sys/block")},
          {"the kernel's name of each disk (\"nvme0n1\", \"sda\")",
           "the disk's entry in `/sys/block`. `sys/block` is walked again when "
           "`/proc/partitions` changes (every call without that table, or with an md array), "
           "each md array's `slaves` once a walk",
           "no"})),
      AnsweredFrom(
          NotEverywhere(Registry(
              facts::kHypervisor, VirtualizationProperty,
              {CPUID(0x40000000), File("sys/hypervisor/type", SourceCheck::kReadable),
               Firmware(kSysVendor), Companion(kBoardVendor), Companion(kProductName),
               File("proc/device-tree/hypervisor")},
              {"the hypervisor, as systemd-detect-virt names it (\"kvm\", \"vmware\", "
               "\"microsoft\")",
               "CPUID leaf 0x40000000 (x86, real system); else `/sys/hypervisor/type`; else DMI "
               "`sys_vendor`, `board_vendor` and `product_name` of common hypervisors; else the "
               "device tree's `hypervisor` node. Read once per host machine",
               "no"})),
          HypervisorSource),
      AnsweredFrom(NotEverywhere(Registry(
                       facts::kContainer, VirtualizationProperty,
                       {File("run/systemd/container", SourceCheck::kReadable),
                        File("run/host/container-manager", SourceCheck::kReadable),
                        File(".dockerenv"), File("run/.containerenv"), File("proc/vz"),
                        File("proc/sys/kernel/osrelease", SourceCheck::kReadable)},
                       {"the container, as systemd-detect-virt names it (\"docker\", \"podman\", "
                        "\"lxc\")",
                        "`/run/systemd/container`; `/run/host/container-manager`; `/.dockerenv`; "
                        "`/run/.containerenv`; `/proc/vz` without `/proc/bc`; a WSL kernel release",
                        "no"})),
                   ContainerSource),
      AnsweredFrom(
          Registry(facts::kOSName, OSNameProperty,
                   {File("etc/os-release", SourceCheck::kReadable),
                    File("usr/lib/os-release", SourceCheck::kReadable)},
                   {"the operating system's name, a string",
                    "`PRETTY_NAME` of `/etc/os-release`, else (where that cannot be read: "
                    "missing, not a regular file, past 4 KiB) of `/usr/lib/os-release`; of "
                    "several assignments the last, as a shell sourcing the file takes; none "
                    "where the value is empty, holds a NUL or is not UTF-8; at most 256 bytes, "
                    "cut at a character",
                    "no"}),
          OSPrettyNameSource),

      Device(facts::kProductNameFact, ReadProductName,
             Then({Firmware(kProductName)}, kDeviceTreeModels),
             {"the product name", "DMI `product_name`, else the device-tree model", "no"}),
      Device(facts::kMarketingNameFact, ReadMarketingName,
             Then({Firmware(kProductName), Companion(kProductVersion)}, kDeviceTreeModels),
             {"product name and version (\"20KHCTO1WW ThinkPad X1 Carbon 6th\")",
              "DMI `product_name` and `product_version`", "no"}),
      AnsweredFrom(
          Device(
              facts::kMakersProductNameFact, ReadMakersProductName,
              Then({Firmware(kProductName), Companion(kSysVendor), Companion(kProductVersion),
                    Companion(kProductFamily), Firmware(kBoardName), Companion(kBoardVendor)},
                   kDeviceTreeModels),
              {"the maker's product name, tidied (\"Lenovo ThinkPad T480\")",
               "DMI `sys_vendor` and `product_name` (Lenovo, or a product name of digits only: "
               "`product_version`, else `product_family`, else `board_name`); else `board_vendor` "
               "and `board_name`; else the device-tree model",
               "no"}),
          MakersProductNameSource),
      HostUUID(
          facts::kHostUUIDFact, ReadHostUUID,
          {Firmware(kProductUUID, SourceCheck::kUUID), File("etc/machine-id", SourceCheck::kUUID)},
          {"the hardware UUID",
           "`/sys/class/dmi/id/product_uuid`; else `/etc/machine-id` (the installation's id, "
           "not the hardware's)",
           "product UUID: yes"}),
  };
}

// The entry directly above `path` ("IODeviceTree:/cpus" for "IODeviceTree:/cpus/cpu0");
// empty for a plane's root ("IODeviceTree:/").
std::string ParentEntry(const std::string& path) {
  // A path is the plane's name, then ":/", then the entries below the root. In
  // "IODeviceTree:/cpus/cpu0" the colon, and so plane_end, is at 12, and the root's slash is at
  // 13.
  size_t plane_end = path.find(":/");
  // "IODeviceTree:/" has 14 characters and plane_end + 2 is 14, so nothing follows the slash and
  // there is no parent. Text without ":/" is treated the same way, as a root of its own. The npos
  // test has to come first, since adding 2 to npos wraps round to 1.
  if (plane_end == std::string::npos || path.size() <= plane_end + 2) return "";
  size_t slash = path.rfind('/');
  // An entry directly below the root keeps the slash: in "IODeviceTree:/cpus" the last slash is at
  // 13, which is plane_end + 1, and the parent is "IODeviceTree:/". Without that slash the parent
  // would not match the root's own path, and one plane could end up with two roots. Deeper paths
  // drop it: "IODeviceTree:/cpus/cpu0" is cut at 18, which leaves "IODeviceTree:/cpus".
  return slash == plane_end + 1 ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// Adds the entry and those of its ancestors that are not there yet, ancestors first, so that a
// parent exists when a child is linked to it. From an empty tree, "IODeviceTree:/cpus/cpu0" gives
// three nodes: "IODeviceTree:/", "IODeviceTree:/cpus" and the entry itself. The path must not
// refer to a string inside the tree, because push_back may move the nodes; the callers pass a
// row's entry or a local parent.
void AddEntry(std::vector<RegistryNode>& tree, const std::string& path) {
  auto has = [&](const std::string& wanted) {
    return std::any_of(tree.begin(), tree.end(),
                       [&](const RegistryNode& node) { return node.path == wanted; });
  };
  // A path already there was linked to its parent when it was added. Stopping here keeps one node
  // a path and one mention among the parent's children, however many rows name the entry.
  if (has(path)) return;
  std::string parent = ParentEntry(path);
  // The climb ends because each parent is shorter than its child, down to the root, whose parent
  // is empty.
  if (!parent.empty()) AddEntry(tree, parent);
  tree.push_back(RegistryNode{path, {}});
  if (parent.empty()) return;
  // The parent is looked up by path here and not remembered from before, because the push_back
  // above and those of the recursive call may have moved the nodes to new storage. Children are
  // listed in the order they were added.
  for (RegistryNode& node : tree) {
    if (node.path == parent) node.children.push_back(path);
  }
}

}  // namespace

// Made on first use without a function-local static's guard, which a fork could leave held.
const std::vector<FactRow>& HostFactRows() {
  // The static does without a guard only while MadeOnce can be initialised at compile time and has
  // no destructor to register. A change to either would bring the guard back for the three lists
  // of this file that are made this way.
  static qo::MadeOnce<std::vector<FactRow>> rows;
  // Get is handed the function and not its result, so that the table is built when it is first
  // asked for. MakeRows stores the readers without calling them, so making the table reads nothing
  // from the computer.
  return rows.Get(&MakeRows);
}

// Tells whether the machine passed in has a value for the row's fact. Only the presence of a value
// counts, not what it is: a kernel number of zero or a property of no bytes is an answer, while an
// ErrorNumber, whatever its number, or an empty optional is none.
bool RowAnswered(const Machine& machine, const FactRow& row) {
  switch (row.kind) {
    case FactKind::kKernel: return !std::holds_alternative<ErrorNumber>(machine.Kernel(row.key));
    case FactKind::kRegistry: return machine.Property(row.entry, row.key).has_value();
    case FactKind::kDevice: return machine.DeviceFact(row.key).has_value();
    // The row's key is not passed on, since for this kind it holds the label that HostUUID put
    // there.
    case FactKind::kHostUUID: return !std::holds_alternative<ErrorNumber>(machine.HostUUIDValue());
  }
  // The four kinds the builders make return above, so this line serves a value outside them. The
  // switch has no default, so a compiler can point out a kind added without a case.
  return false;
}

// Lists the firmware files the rows name, one item a path, in the order the table first names
// them. The list is derived from the rows: a file gets into it by being a firmware source of some
// row, not by an edit here.
const std::vector<FirmwareFile>& HostFirmwareFiles() {
  static qo::MadeOnce<std::vector<FirmwareFile>> files;
  // Making this list makes the rows first if they are not there yet. The dependency has to run one
  // way, from the files and the tree to the rows; if MakeRows asked for either of them, it would
  // wait on a table that is still being made.
  return files.Get([] {
    std::vector<FirmwareFile> all;
    for (const FactRow& row : HostFactRows()) {
      for (const FactSource& source : row.sources) {
        // The firmware member is read for this kind of source only, so the test stays ahead of the
        // reference below.
        if (source.kind != SourceKind::kFirmware) continue;
        const FirmwareFile& file = source.firmware;
        // Two sources are the same file when their paths match; nothing else is compared, and the
        // first one seen is kept. The test is needed because rows share files: the model
        // identifier, product name and marketing name rows all start with the product name. A scan
        // of the list also keeps the table's order, which a set sorted by path would lose.
        bool listed = std::any_of(all.begin(), all.end(), [&](const FirmwareFile& known) {
          return known.path == file.path;
        });
        if (!listed) all.push_back(file);
      }
    }
    return all;
  });
}

// The registry's entries as a flat list of nodes, each with its path and the paths of its direct
// children. An entry is there because some row has a property on it or on an entry below it,
// whether or not a given machine has a value for that property. Each plane has a root of its own,
// so a root may also stand in the middle of the list.
const std::vector<RegistryNode>& HostRegistryTree() {
  static qo::MadeOnce<std::vector<RegistryNode>> tree;
  return tree.Get([] {
    std::vector<RegistryNode> nodes;
    for (const FactRow& row : HostFactRows()) {
      // Rows of the other kinds have an empty entry, which AddEntry would take for a root and add
      // as a node without a path. Several rows on one entry do no harm, since the later calls
      // change nothing.
      if (row.kind == FactKind::kRegistry) AddEntry(nodes, row.entry);
    }
    return nodes;
  });
}

}  // namespace qo::machine
