// SPDX-License-Identifier: MIT
// Each fact is asked through the library's exported functions; where their answer for a missing
// fact is a placeholder ("Unknown", "0 MHz", memory that counts as upgradable), the placeholder
// is recognized here and the fact reported as not stated.
#include "summary/catalogue.h"

#include "frame/platform_ops.h"
#include "frame/text.h"
#include "processor/cpu_description.h"
#include "qo/fact_keys.hpp"
#include "qo/qo.h"
#include "qo/reads_once.hpp"
#include "quorvane.h"
#include "summary/computer_records.h"
#include "summary/owned_text.h"

namespace qvn::summary {

namespace {

namespace facts = qo::facts;

// The library's text for a missing model identifier or board identifier.
constexpr std::string_view kLibraryUnknown = "Unknown";

std::optional<std::string> UnlessUnknown(std::optional<std::string> text) {
  if (text == kLibraryUnknown) return std::nullopt;
  return text;
}

std::optional<std::string> StatedText(QoStringRef unowned) {
  if (unowned == nullptr) return std::nullopt;
  return TextOf(unowned);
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
FactAnswer KernelCount(const facts::KernelVariable& variable) {
  uint32_t value = 0;
  size_t length = sizeof value;
  if (qo_sysctlbyname(variable.key, &value, &length) != 0 || length != sizeof value) return {};
  return {std::to_string(value), uint64_t{value}};
}

// A 64-bit kernel variable by name; nullopt when the machine does not state it or states 0.
std::optional<uint64_t> KernelSize(const facts::KernelVariable& variable) {
  uint64_t value = 0;
  size_t length = sizeof value;
  if (qo_sysctlbyname(variable.key, &value, &length) != 0 || length != sizeof value) {
    return std::nullopt;
  }
  return NonZero(value);
}

// Whether the registry property is present as byte data.
bool RegistryHasData(const facts::RegistryProperty& property) {
  const frame::TypeRef value =
      frame::RegistryCopyProperty(property.entry, QoStringMakeConstant(property.key));
  return value && QoIsData(value.get());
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

// The processor line: speed and kind; the kind alone when the speed is not known. The raw
// value is the whole rated clock, also past what the 32-bit QVN_CPUSpeedInHz can hold.
FactAnswer AskProcessor() {
  const std::optional<uint64_t> hz = NonZero(processor::WideCPUSpeedInHz());
  if (hz) return {TakeText(QVN_CopyCurrentCPUDescription()), *hz};
  if (!TakeText(QVN_CopyCPUKind(false))) return {};
  return TextFact(StatedText(QVN_GetCurrentCPUDescriptionWithFormat(0)));
}

FactAnswer AskPackages() { return KernelCount(facts::kPackages); }
FactAnswer AskCores() { return KernelCount(facts::kCoreCount); }
FactAnswer AskLogicalProcessors() { return KernelCount(facts::kLogicalCPUs); }

FactAnswer AskMemory() {
  const std::optional<uint64_t> bytes = NonZero(QVN_PhysicalMemorySize());
  if (!bytes) return {};
  return {TakeText(QVN_CopyCurrentRAMDescriptionWithType()), *bytes};
}

// What the kernel can use of the installed memory, in the size text of installed memory.
FactAnswer AskUsableMemory() {
  const std::optional<uint64_t> bytes = KernelSize(facts::kUsableMemorySize);
  if (!bytes) return {};
  return {TakeText(QVN_CopyRAMDescription(*bytes)), *bytes};
}

// Not upgradable is a fact whenever the library says so (the feature word, its override or the
// model). Upgradable is one only when the machine states a feature word or an override: without
// them the library's answer "upgradable" is its default, not something the machine said.
FactAnswer AskMemoryUpgradable() {
  if (!QVN_PhysicalMemoryIsUpgradable()) return {std::nullopt, false};
  if (RegistryHasData(facts::kPlatformFeature) ||
      RegistryHasData(facts::kPlatformFeatureOverride)) {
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
  return TextFact(UnlessUnknown(StatedText(QVN_GetComputerUniqueIdentfier())));
}

FactAnswer AskHardwareUUID() { return IdentifierFact(TakeText(QVN_CopyHostUUID())); }

// The facts of the rest of the computer (computer_records.cc), asked through functions of this
// file, so that the check of the catalogue below sees each one's address at compile time.
FactAnswer AskGraphicsHere() { return AskGraphics(); }
FactAnswer AskStorageHere() { return AskStorage(); }
FactAnswer AskFirmwareHere() { return AskFirmware(); }
FactAnswer AskVirtualizationHere() { return AskVirtualization(); }
FactAnswer AskOperatingSystemHere() { return AskOperatingSystem(); }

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

constexpr CatalogueEntry kCatalogue[] = {
    {.fact = Fact::kModelName,
     .label = {"ModelName", "Model Name"},
     .text_key = "model_name",
     .metrics = {.info_label = "model", .order = 1},
     .ask = AskModelName,
     .record_fact = facts::kMakersProductNameFact,
     .record_fact_also = facts::kHypervisor.key},
    {.fact = Fact::kModelIdentifier,
     .label = {"ModelIdentifier", "Model Identifier"},
     .raw_key = "model_identifier",
     .metrics = {.info_label = "model_identifier", .order = 2},
     .ask = AskModelIdentifier,
     .record_fact = facts::kModelIdentifier.key},
    {.fact = Fact::kProcessor,
     .label = {"Processor", "Processor"},
     .text_key = "processor",
     .raw_key = "cpu_hz",
     .metrics = {.info_label = "processor",
                 .gauge = "quorvane_cpu_frequency_hertz",
                 .help = "Rated processor clock in hertz.",
                 .order = 4},
     .ask = AskProcessor,
     .record_fact = facts::kProcessorName.key},
    {.fact = Fact::kPackages,
     .label = {"Packages", "Processor Packages"},
     .raw_key = "packages",
     .metrics = {.gauge = "quorvane_cpu_packages",
                 .help = "Processor packages (sockets).",
                 .order = 9},
     .ask = AskPackages,
     .record_fact = facts::kPackages.key},
    {.fact = Fact::kCores,
     .label = {"Cores", "Cores"},
     .raw_key = "cores",
     .metrics = {.gauge = "quorvane_cpu_cores", .help = "Processor cores.", .order = 10},
     .ask = AskCores,
     .record_fact = facts::kCoreCount.key},
    {.fact = Fact::kLogicalProcessors,
     .label = {"LogicalProcessors", "Logical Processors"},
     .raw_key = "logical_cpus",
     .metrics = {.gauge = "quorvane_logical_processors",
                 .help = "Online logical processors.",
                 .order = 11},
     .ask = AskLogicalProcessors,
     .record_fact = facts::kLogicalCPUs.key},
    {.fact = Fact::kMemory,
     .label = {"Memory", "Memory"},
     .text_key = "memory",
     .raw_key = "memory_bytes",
     .metrics = {.gauge = "quorvane_memory_bytes",
                 .help = "Installed physical memory in bytes.",
                 .order = 3},
     .ask = AskMemory,
     .record_fact = facts::kMemorySize.key,
     .root_would_show = RootReadsTheModules},
    {.fact = Fact::kUsableMemory,
     .label = {"UsableMemory", "Usable Memory"},
     .text_key = "usable_memory",
     .raw_key = "usable_memory_bytes",
     .metrics = {.gauge = "quorvane_memory_usable_bytes",
                 .help = "Physical memory the kernel can use, in bytes.",
                 .order = 15},
     .ask = AskUsableMemory,
     .record_fact = facts::kUsableMemorySize.key,
     .line = Line::kWhenOtherThanMemory},
    {.fact = Fact::kMemoryUpgradable,
     .label = {"MemoryUpgradable", "Memory Upgradable"},
     .raw_key = "memory_upgradable",
     .metrics = {.gauge = "quorvane_memory_upgradable",
                 .help = "1 when the installed memory can be upgraded, else 0.",
                 .order = 12},
     .ask = AskMemoryUpgradable,
     .record_fact = facts::kPlatformFeature.key},
    {.fact = Fact::kBusSpeed,
     .label = {"BusSpeed", "Bus Speed"},
     .text_key = "bus_speed",
     .raw_key = "bus_hz",
     .metrics = {.gauge = "quorvane_bus_frequency_hertz",
                 .help = "Bus clock in hertz.",
                 .order = 8},
     .ask = AskBusSpeed,
     .record_fact = facts::kBusFrequency.key,
     .root_would_show = RootReadsWhatIsMissing},
    {.fact = Fact::kSerialNumber,
     .label = {"SerialNumber", "Serial Number"},
     .text_key = "serial_number",
     .raw_key = "serial",
     .metrics = {.info_label = "serial", .order = 5},
     .ask = AskSerialNumber,
     .record_fact = facts::kSerialNumber.key,
     .root_would_show = RootReadsWhatIsMissing},
    {.fact = Fact::kConfigurationCode,
     .label = {"ConfigurationCode", "Configuration Code"},
     .text_key = "configuration_code",
     .ask = AskConfigurationCode,
     .record_fact = facts::kSerialNumber.key},
    {.fact = Fact::kBoardIdentifier,
     .label = {"BoardIdentifier", "Board Identifier"},
     .text_key = "board_identifier",
     .metrics = {.info_label = "board_id", .order = 7},
     .ask = AskBoardIdentifier,
     .record_fact = facts::kBoardId.key},
    {.fact = Fact::kHardwareUUID,
     .label = {"HardwareUUID", "Hardware UUID"},
     .text_key = "hardware_uuid",
     .raw_key = "uuid",
     .metrics = {.info_label = "uuid", .order = 6},
     .ask = AskHardwareUUID,
     .record_fact = facts::kHostUUIDFact,
     .root_would_show = RootReadsTheFirmwaresOwn},
    {.fact = Fact::kGraphics,
     .label = {"Graphics", "Graphics"},
     .text_key = "graphics",
     .raw_key = "gpus",
     .metrics = {.gauge = "quorvane_gpu_info",
                 .help = "A display controller; the value is always 1.",
                 .order = 14,
                 .series_label = "address",
                 .series_prefix = "gpu"},
     .ask = AskGraphicsHere,
     .record_fact = facts::kGPUNames.key,
     .line = Line::kWhenStated},
    {.fact = Fact::kStorage,
     .label = {"Storage", "Storage"},
     .text_key = "storage",
     .raw_key = "disks",
     .metrics = {.gauge = "quorvane_disk_bytes",
                 .help = "Capacity of a fixed disk in bytes.",
                 .order = 13,
                 .sample_value = "bytes",
                 .series_label = "device",
                 .series_prefix = "disk"},
     .ask = AskStorageHere,
     .record_fact = facts::kDiskSizes.key,
     .line = Line::kWhenStated},
    {.fact = Fact::kFirmware,
     .label = {"Firmware", "Firmware"},
     .text_key = "firmware",
     .raw_key = "firmware_fields",
     .ask = AskFirmwareHere,
     .record_fact = facts::kFirmwareVendor.key,
     .line = Line::kWhenStated},
    {.fact = Fact::kVirtualization,
     .label = {"Virtualization", "Virtualization"},
     .text_key = "virtualization",
     .raw_key = "virtualization_ids",
     .ask = AskVirtualizationHere,
     .record_fact = facts::kContainer.key,
     .record_fact_also = facts::kHypervisor.key,
     .origin_rule = OriginRule::kBoth,
     .line = Line::kWhenStated},
    {.fact = Fact::kOperatingSystem,
     .label = {"OperatingSystem", "Operating System"},
     .text_key = "operating_system",
     .raw_key = "os_release",
     .ask = AskOperatingSystemHere,
     .record_fact = facts::kOSName.key,
     .line = Line::kWhenStated},
};

// Every entry stands at the place of its key, every metric has its own place in the order, every
// label its own key of the Summary table, and every entry a way to ask for it.
constexpr bool CatalogueIsWhole() {
  for (size_t i = 0; i < std::size(kCatalogue); ++i) {
    const CatalogueEntry& entry = kCatalogue[i];
    if (static_cast<size_t>(entry.fact) != i) return false;
    if (entry.ask == nullptr || entry.record_fact == nullptr) return false;
    const bool metric = entry.metrics.info_label != nullptr || entry.metrics.gauge != nullptr;
    if (metric != (entry.metrics.order > 0)) return false;
    if ((entry.metrics.gauge != nullptr) != (entry.metrics.help != nullptr)) return false;
    for (const CatalogueEntry& other : kCatalogue) {
      if (&other != &entry && metric && other.metrics.order == entry.metrics.order) return false;
      if (&other != &entry && std::string_view(other.label.key) == entry.label.key) return false;
    }
    for (const SummaryWord& word : kSummaryWords) {
      if (std::string_view(word.key) == entry.label.key) return false;
    }
  }
  return true;
}
static_assert(CatalogueIsWhole());

bool IsThisComputer() { return QoMachineIsThisComputer(); }

// The Get answers of the functions asked are parked in a pool of the summary's own, drained on
// every way out.
class PoolScope {
 public:
  PoolScope() : token_(QoPoolPush()) {}
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;
  ~PoolScope() { QoPoolPop(token_); }

 private:
  QoPoolToken token_;
};

// Marks the facts root would show more of: those with a source only root can read that this
// process could not read.
void MarkWhatRootWouldShow(std::vector<AskedFact>& facts) {
  for (AskedFact& asked : facts) {
    if (!asked.origin.NeedsRoot()) continue;
    asked.root_only = asked.entry->root_would_show != nullptr
                          ? asked.entry->root_would_show(asked.answer)
                          : RootReadsWhatIsMissing(asked.answer);
  }
}

}  // namespace

std::span<const CatalogueEntry> Catalogue() { return kCatalogue; }

bool ShowsLine(const AskedFact& asked, const AskedMachine& machine) {
  const bool stated = asked.answer.text || std::holds_alternative<bool>(asked.answer.raw);
  switch (asked.entry->line) {
    case Line::kAlways: return true;
    case Line::kWhenStated: return stated;
    case Line::kWhenOtherThanMemory:
      return stated &&
             !(asked.answer.raw == machine.facts[static_cast<size_t>(Fact::kMemory)].answer.raw);
  }
  return true;
}

AskedMachine AskMachine() {
  const PoolScope pool;
  // The facts are asked together: one state of the computer, each of its files read once.
  const qo::ReadsOnce one_reading;
  AskedMachine machine;
  machine.facts.reserve(std::size(kCatalogue));
  for (const CatalogueEntry& entry : kCatalogue) {
    FactAnswer answer = entry.ask();
    FactOrigin origin = RecordedOrigin(entry.record_fact);
    if (entry.record_fact_also != nullptr) {
      const bool stated = answer.text || !std::holds_alternative<std::monostate>(answer.raw);
      origin =
          CombinedOrigin(origin, RecordedOrigin(entry.record_fact_also), entry.origin_rule, stated);
    }
    machine.facts.push_back({&entry, std::move(answer), std::move(origin)});
  }
  machine.uuid_source = qo::CurrentMachineSources().uuid_source;
  if (IsThisComputer()) MarkWhatRootWouldShow(machine.facts);
  return machine;
}

}  // namespace qvn::summary
