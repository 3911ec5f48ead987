// SPDX-License-Identifier: MIT
// Each fact is asked through the library's exported functions; where their answer for a missing
// fact is a placeholder ("Unknown", "0 MHz", memory that counts as upgradable), the placeholder
// is recognized here and the fact reported as not stated.
#include "machine_facts.h"

#include <unistd.h>

#include "computer_facts.h"
#include "qo/qo.h"
#include "quorvane.h"

namespace qvn_tool {

namespace {

// The library's text for a missing model identifier or board identifier.
constexpr std::string_view kLibraryUnknown = "Unknown";

// Takes an owned string result: its text, or nullopt for no string.
std::optional<std::string> TakeText(QoStringRef string) {
  if (string == nullptr) return std::nullopt;
  std::string text(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
  QoRelease(string);
  return text;
}

std::optional<std::string> TextOf(QoStringRef unowned) {
  if (unowned == nullptr) return std::nullopt;
  return std::string(QoStringGetUTF8(unowned), QoStringGetUTF8Length(unowned));
}

std::optional<std::string> UnlessUnknown(std::optional<std::string> text) {
  if (text == kLibraryUnknown) return std::nullopt;
  return text;
}

std::optional<uint64_t> NonZero(uint64_t value) {
  return value == 0 ? std::nullopt : std::optional<uint64_t>(value);
}

// A fact that is a display text alone.
FactAnswer TextFact(std::optional<std::string> text) { return {std::move(text), {}}; }

// A fact whose raw value is its text as well (an identifier, a serial number).
FactAnswer IdentifierFact(std::optional<std::string> text) {
  if (!text) return {};
  return {text, *text};
}

// A 32-bit kernel variable by name as a count; not stated when the machine does not state it.
FactAnswer KernelCount(const char* name) {
  uint32_t value = 0;
  size_t length = sizeof value;
  if (qo_sysctlbyname(name, &value, &length) != 0 || length != sizeof value) return {};
  return {std::to_string(value), uint64_t{value}};
}

// Whether the registry property is present as byte data.
bool RegistryHasData(const char* path, const char* key) {
  QoRegistryEntryRef entry = QoRegistryEntryFromPath(path);
  if (entry == nullptr) return false;
  QoTypeRef value = QoRegistryEntryCopyProperty(entry, QoStringMakeConstant(key));
  const bool data = value != nullptr && QoIsData(value);
  QoRelease(value);
  QoRegistryEntryRelease(entry);
  return data;
}

std::optional<std::string> ModelIdentifier() {
  return UnlessUnknown(TakeText(QVN_CopyComputerModelName(true)));
}

// Without an identifier only a virtual machine has a name ("KVM Virtual Machine").
FactAnswer AskModelName() {
  if (!ModelIdentifier())
    return TextFact(UnlessUnknown(TakeText(QVN_CopyComputerModelName(false))));
  return TextFact(TakeText(QVN_CopyComputerModelName(false)));
}

FactAnswer AskModelIdentifier() { return IdentifierFact(ModelIdentifier()); }

// The processor line: speed and kind; the kind alone when the speed is not known.
FactAnswer AskProcessor() {
  const std::optional<uint64_t> hz = NonZero(QVN_CPUSpeedInHz());
  if (hz) return {TakeText(QVN_CopyCurrentCPUDescription()), *hz};
  if (!TakeText(QVN_CopyCPUKind(false))) return {};
  return TextFact(TextOf(QVN_GetCurrentCPUDescriptionWithFormat(0)));
}

FactAnswer AskPackages() { return KernelCount("hw.packages"); }
FactAnswer AskCores() { return KernelCount("machdep.cpu.core_count"); }
FactAnswer AskLogicalProcessors() { return KernelCount("hw.logicalcpu"); }

FactAnswer AskMemory() {
  const std::optional<uint64_t> bytes = NonZero(QVN_PhysicalMemorySize());
  if (!bytes) return {};
  return {TakeText(QVN_CopyCurrentRAMDescriptionWithType()), *bytes};
}

// Not upgradable is a fact whenever the library says so (the feature word, its override or the
// model). Upgradable is one only when the machine states a feature word or an override: without
// them the library's answer "upgradable" is its default, not something the machine said.
FactAnswer AskMemoryUpgradable() {
  if (!QVN_PhysicalMemoryIsUpgradable()) return {std::nullopt, false};
  if (RegistryHasData("IOService:/", "platform-feature") ||
      RegistryHasData("IODeviceTree:/options", "DebugPlatformFeatureOverrideKey")) {
    return {std::nullopt, true};
  }
  return {};
}

FactAnswer AskBusSpeed() {
  const std::optional<uint64_t> hz = NonZero(QVN_BusSpeedInHz());
  if (!hz) return {};
  return {TakeText(QVN_CopyCurrentBusSpeedDescription()), *hz};
}

FactAnswer AskSerialNumber() {
  return IdentifierFact(TakeText(QVN_CopyIOPlatformSerialNumberString()));
}

FactAnswer AskConfigurationCode() { return TextFact(TakeText(QVN_CopyMachineConfigurationCode())); }

FactAnswer AskBoardIdentifier() {
  return TextFact(UnlessUnknown(TextOf(QVN_GetComputerUniqueIdentfier())));
}

FactAnswer AskHardwareUUID() { return IdentifierFact(TakeText(QVN_CopyHostUUID())); }

// The rows of the rest of the computer (computer_facts.cc), asked through functions of this
// file, so that the check of the rows below sees each one's address at compile time.
FactAnswer AskGraphicsRow() { return AskGraphics(); }
FactAnswer AskStorageRow() { return AskStorage(); }
FactAnswer AskFirmwareRow() { return AskFirmware(); }
FactAnswer AskVirtualizationRow() { return AskVirtualization(); }
FactAnswer AskOperatingSystemRow() { return AskOperatingSystem(); }

// Root reads what this process could not read at all.
bool RootReadsWhatIsMissing(const FactAnswer& answer) {
  return std::holds_alternative<std::monostate>(answer.raw);
}

// Without the SMBIOS table the memory line is the size alone (from udev or meminfo).
bool RootReadsTheModules(const FactAnswer& answer) {
  const uint64_t* bytes = std::get_if<uint64_t>(&answer.raw);
  return bytes != nullptr && answer.text == TakeText(QVN_CopyRAMDescription(*bytes));
}

// Without root the installation's id stands in for the firmware's UUID.
bool RootReadsTheFirmwaresOwn(const FactAnswer&) { return true; }

constexpr const char* kSerialRecord = "IOPlatformSerialNumber";

constexpr InfoFact kInfoFacts[] = {
    {.label = "ModelName",
     .text_key = "model_name",
     .metrics = {.info_label = "model", .order = 1},
     .ask = AskModelName,
     .record_fact = "product-name"},
    {.label = "ModelIdentifier",
     .raw_key = "model_identifier",
     .metrics = {.info_label = "model_identifier", .order = 2},
     .ask = AskModelIdentifier,
     .record_fact = "6.2"},
    {.label = "Processor",
     .text_key = "processor",
     .raw_key = "cpu_hz",
     .metrics = {.info_label = "processor",
                 .gauge = "quorvane_cpu_hz",
                 .help = "Processor clock in hertz.",
                 .order = 4},
     .ask = AskProcessor,
     .record_fact = "processor-name"},
    {.label = "Packages",
     .raw_key = "packages",
     .metrics = {.gauge = "quorvane_cpu_packages",
                 .help = "Processor packages (sockets).",
                 .order = 9},
     .ask = AskPackages,
     .record_fact = "hw.packages"},
    {.label = "Cores",
     .raw_key = "cores",
     .metrics = {.gauge = "quorvane_cpu_cores", .help = "Processor cores.", .order = 10},
     .ask = AskCores,
     .record_fact = "machdep.cpu.core_count"},
    {.label = "LogicalProcessors",
     .raw_key = "logical_cpus",
     .metrics = {.gauge = "quorvane_cpu_logical",
                 .help = "Online logical processors.",
                 .order = 11},
     .ask = AskLogicalProcessors,
     .record_fact = "hw.logicalcpu"},
    {.label = "Memory",
     .text_key = "memory",
     .raw_key = "memory_bytes",
     .metrics = {.gauge = "quorvane_memory_bytes",
                 .help = "Installed physical memory in bytes.",
                 .order = 3},
     .ask = AskMemory,
     .record_fact = "6.24",
     .root_would_show = RootReadsTheModules},
    {.label = "MemoryUpgradable",
     .raw_key = "memory_upgradable",
     .metrics = {.gauge = "quorvane_memory_upgradable",
                 .help = "1 when the installed memory can be upgraded, else 0.",
                 .order = 12},
     .ask = AskMemoryUpgradable,
     .record_fact = "platform-feature"},
    {.label = "BusSpeed",
     .text_key = "bus_speed",
     .raw_key = "bus_hz",
     .metrics = {.gauge = "quorvane_bus_hz", .help = "Bus clock in hertz.", .order = 8},
     .ask = AskBusSpeed,
     .record_fact = "6.14",
     .root_would_show = RootReadsWhatIsMissing},
    {.label = "SerialNumber",
     .text_key = "serial_number",
     .raw_key = "serial",
     .metrics = {.info_label = "serial", .order = 5},
     .ask = AskSerialNumber,
     .record_fact = kSerialRecord,
     .root_would_show = RootReadsWhatIsMissing},
    {.label = "ConfigurationCode",
     .text_key = "configuration_code",
     .ask = AskConfigurationCode,
     .record_fact = kSerialRecord},
    {.label = "BoardIdentifier",
     .text_key = "board_identifier",
     .metrics = {.info_label = "board_id", .order = 7},
     .ask = AskBoardIdentifier,
     .record_fact = "board-id"},
    {.label = "HardwareUUID",
     .text_key = "hardware_uuid",
     .raw_key = "uuid",
     .metrics = {.info_label = "uuid", .order = 6},
     .ask = AskHardwareUUID,
     .record_fact = "host UUID",
     .root_would_show = RootReadsTheFirmwaresOwn},
    {.label = "Graphics",
     .text_key = "graphics",
     .raw_key = "gpus",
     .metrics = {.gauge = "quorvane_gpu_info",
                 .help = "A display controller; the value is always 1.",
                 .order = 14},
     .ask = AskGraphicsRow,
     .record_fact = "gpu-names",
     .line_only_when_stated = true},
    {.label = "Storage",
     .text_key = "storage",
     .raw_key = "disks",
     .metrics = {.gauge = "quorvane_disk_bytes",
                 .help = "Capacity of a fixed disk in bytes.",
                 .order = 13,
                 .sample_value = "bytes"},
     .ask = AskStorageRow,
     .record_fact = "disk-sizes",
     .line_only_when_stated = true},
    {.label = "Firmware",
     .text_key = "firmware",
     .raw_key = "firmware_fields",
     .ask = AskFirmwareRow,
     .record_fact = "firmware-vendor",
     .line_only_when_stated = true},
    {.label = "Virtualization",
     .text_key = "virtualization",
     .raw_key = "virtualization_ids",
     .ask = AskVirtualizationRow,
     .record_fact = "hypervisor",
     .line_only_when_stated = true},
    {.label = "OperatingSystem",
     .text_key = "operating_system",
     .raw_key = "os_release",
     .ask = AskOperatingSystemRow,
     .record_fact = "os-name",
     .line_only_when_stated = true},
};

// Every metric has its own place in the order, and every row a way to ask for it.
constexpr bool RowsAreWhole() {
  for (const InfoFact& row : kInfoFacts) {
    if (row.ask == nullptr || row.record_fact == nullptr) return false;
    const bool metric = row.metrics.info_label != nullptr || row.metrics.gauge != nullptr;
    if (metric != (row.metrics.order > 0)) return false;
    if ((row.metrics.gauge != nullptr) != (row.metrics.help != nullptr)) return false;
    for (const InfoFact& other : kInfoFacts) {
      if (&other != &row && metric && other.metrics.order == row.metrics.order) return false;
    }
  }
  return true;
}
static_assert(RowsAreWhole());

}  // namespace

std::span<const InfoFact> InfoFacts() { return kInfoFacts; }

AskedMachine AskMachine() {
  const QoPoolToken pool = QoPoolPush();
  AskedMachine machine;
  FactOrigins origins = AskFactOrigins();
  for (const InfoFact& fact : kInfoFacts) {
    machine.facts.push_back({&fact, fact.ask(), origins.facts[fact.record_fact]});
  }
  machine.uuid_source = std::move(origins.uuid_source);
  QoPoolPop(pool);
  return machine;
}

void MarkWhatRootWouldShow(std::vector<AskedFact>& facts, bool on_this_computer) {
  if (!on_this_computer) return;
  for (AskedFact& asked : facts) {
    if (!asked.origin.NeedsRoot()) continue;
    asked.root_only = asked.fact->root_would_show != nullptr
                          ? asked.fact->root_would_show(asked.answer)
                          : RootReadsWhatIsMissing(asked.answer);
  }
}

}  // namespace qvn_tool
