// SPDX-License-Identifier: MIT
// Each fact is asked through the library's exported functions; where their answer for a missing
// fact is a placeholder ("Unknown", "0 MHz", memory that counts as upgradable), the placeholder
// is recognized here and the fact reported as not stated.
#include "machine_facts.h"

#include <unistd.h>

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

std::optional<uint64_t> NonZero(uint64_t value) {
  return value == 0 ? std::nullopt : std::optional<uint64_t>(value);
}

// A 32-bit kernel variable by name; nullopt when the machine does not state it.
std::optional<uint64_t> KernelCount(const char* name) {
  uint32_t value = 0;
  size_t length = sizeof value;
  if (qo_sysctlbyname(name, &value, &length) != 0 || length != sizeof value) return std::nullopt;
  return value;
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

// Not upgradable is a fact whenever the library says so (the feature word, its override or the
// model). Upgradable is one only when the machine states a feature word or an override: without
// them the library's answer "upgradable" is its default, not something the machine said.
std::optional<bool> MemoryUpgradable() {
  if (!QVN_PhysicalMemoryIsUpgradable()) return false;
  if (RegistryHasData("IOService:/", "platform-feature") ||
      RegistryHasData("IODeviceTree:/options", "DebugPlatformFeatureOverrideKey")) {
    return true;
  }
  return std::nullopt;
}

// The processor line: speed and kind; the kind alone when the speed is not known.
std::optional<std::string> ProcessorText(std::optional<uint64_t> cpu_hz) {
  if (cpu_hz) return TakeText(QVN_CopyCurrentCPUDescription());
  std::optional<std::string> kind = TakeText(QVN_CopyCPUKind(false));
  if (!kind) return std::nullopt;
  return TextOf(QVN_GetCurrentCPUDescriptionWithFormat(0));
}

std::optional<std::string> UnlessUnknown(std::optional<std::string> text) {
  if (text == kLibraryUnknown) return std::nullopt;
  return text;
}

}  // namespace

MachineFacts AskMachine() {
  const QoPoolToken pool = QoPoolPush();
  MachineFacts facts;
  facts.model_identifier = UnlessUnknown(TakeText(QVN_CopyComputerModelName(true)));
  if (facts.model_identifier) facts.model_name = TakeText(QVN_CopyComputerModelName(false));
  facts.cpu_hz = NonZero(QVN_CPUSpeedInHz());
  facts.processor = ProcessorText(facts.cpu_hz);
  facts.packages = KernelCount("hw.packages");
  facts.cores = KernelCount("machdep.cpu.core_count");
  facts.logical_cpus = KernelCount("hw.logicalcpu");
  facts.memory_bytes = NonZero(QVN_PhysicalMemorySize());
  if (facts.memory_bytes) facts.memory = TakeText(QVN_CopyCurrentRAMDescriptionWithType());
  facts.memory_upgradable = MemoryUpgradable();
  facts.bus_hz = NonZero(QVN_BusSpeedInHz());
  if (facts.bus_hz) facts.bus_speed = TakeText(QVN_CopyCurrentBusSpeedDescription());
  facts.serial = TakeText(QVN_CopyIOPlatformSerialNumberString());
  facts.configuration_code = TakeText(QVN_CopyMachineConfigurationCode());
  facts.board_identifier = UnlessUnknown(TextOf(QVN_GetComputerUniqueIdentfier()));
  facts.uuid = TakeText(QVN_CopyHostUUID());
  QoPoolPop(pool);
  return facts;
}

RootOnlyFacts FactsRootWouldShow(const MachineFacts& facts, bool on_this_computer) {
  RootOnlyFacts root_only;
  if (!on_this_computer || geteuid() == 0) return root_only;
  // Without the SMBIOS table the memory line is the size alone (from udev or meminfo).
  if (facts.memory_bytes) {
    root_only.memory = facts.memory == TakeText(QVN_CopyRAMDescription(*facts.memory_bytes));
  }
  root_only.bus_speed = !facts.bus_hz;
  root_only.serial = !facts.serial;
  root_only.uuid = true;
  return root_only;
}

}  // namespace qvn_tool
