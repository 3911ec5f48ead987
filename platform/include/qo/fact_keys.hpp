// SPDX-License-Identifier: MIT
// The keys a machine states its facts under, named once: the kernel variables with the width
// of their value, the registry properties with their entry, and the device facts. The host
// machine's rows, the profile loader and the library's summary all refer to these names.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_FACT_KEYS_HPP
#define QO_FACT_KEYS_HPP

#include <cstdint>
#include <optional>
#include <string_view>

namespace qo::facts {

// A kernel variable and the bytes of its integer value; 0 for a variable that holds a text
// (ASCII and one zero byte).
struct KernelVariable {
  const char* key;  // a dotted name ("hw.packages") or numeric levels ("6.24")
  uint8_t width;
};

inline constexpr KernelVariable kModelIdentifier{"6.2", 0};
inline constexpr KernelVariable kBusFrequency{"6.14", 4};
inline constexpr KernelVariable kMemorySize{"6.24", 8};  // installed, the modules
inline constexpr KernelVariable kUsableMemorySize{"hw.memsize_usable", 8};  // what the kernel uses
inline constexpr KernelVariable kCPUFamily{"hw.cpufamily", 4};
inline constexpr KernelVariable kPackages{"hw.packages", 4};
inline constexpr KernelVariable kLogicalCPUs{"hw.logicalcpu", 4};
inline constexpr KernelVariable kCPUFrequency{"hw.cpufrequency", 8};
inline constexpr KernelVariable kCPUFrequencyMax{"hw.cpufrequency_max", 8};
inline constexpr KernelVariable kCoreCount{"machdep.cpu.core_count", 4};
inline constexpr KernelVariable kOSRelease{"kern.osrelease", 0};

inline constexpr KernelVariable kKernelVariables[] = {
    kModelIdentifier, kBusFrequency, kMemorySize,      kUsableMemorySize, kCPUFamily, kPackages,
    kLogicalCPUs,     kCPUFrequency, kCPUFrequencyMax, kCoreCount,        kOSRelease};

// The variable named `key`; nullopt for one no reader asks for.
constexpr std::optional<KernelVariable> FindKernelVariable(std::string_view key) {
  for (const KernelVariable& variable : kKernelVariables) {
    if (key == variable.key) return variable;
  }
  return std::nullopt;
}

// A registry property: the entry's plane-qualified path and the property's key.
struct RegistryProperty {
  const char* entry;
  const char* key;
};

inline constexpr const char* kServiceRoot = "IOService:/";
inline constexpr const char* kGraphicsEntry = "IODeviceTree:/graphics";
inline constexpr const char* kStorageEntry = "IODeviceTree:/storage";
inline constexpr const char* kFirmwareEntry = "IODeviceTree:/efi";
inline constexpr const char* kMemoryEntry = "IODeviceTree:/memory";

inline constexpr RegistryProperty kSerialNumber{kServiceRoot, "IOPlatformSerialNumber"};
inline constexpr RegistryProperty kPlatformFeature{kServiceRoot, "platform-feature"};
inline constexpr RegistryProperty kPlatformFeatureOverride{"IODeviceTree:/options",
                                                           "DebugPlatformFeatureOverrideKey"};
inline constexpr RegistryProperty kBoardId{kServiceRoot, "board-id"};
inline constexpr RegistryProperty kCPUType{"IODeviceTree:/cpus/cpu0", "cpu-type"};
inline constexpr RegistryProperty kProcessorName{"IODeviceTree:/cpus/cpu0", "processor-name"};
inline constexpr RegistryProperty kDIMMSpeeds{kMemoryEntry, "dimm-speeds"};
inline constexpr RegistryProperty kDIMMTypes{kMemoryEntry, "dimm-types"};
inline constexpr RegistryProperty kSlotNames{kMemoryEntry, "slot-names"};
inline constexpr RegistryProperty kMemoryModuleSizes{kMemoryEntry, "reg"};
inline constexpr RegistryProperty kChassisType{"IODeviceTree:/efi/platform", "chassis-type"};
inline constexpr RegistryProperty kGPUIds{kGraphicsEntry, "gpu-ids"};
inline constexpr RegistryProperty kGPUNames{kGraphicsEntry, "gpu-names"};
inline constexpr RegistryProperty kGPUKinds{kGraphicsEntry, "gpu-kinds"};
inline constexpr RegistryProperty kGPUAddresses{kGraphicsEntry, "gpu-addresses"};
inline constexpr RegistryProperty kDiskSizes{kStorageEntry, "disk-sizes"};
inline constexpr RegistryProperty kDiskKinds{kStorageEntry, "disk-kinds"};
inline constexpr RegistryProperty kDiskModels{kStorageEntry, "disk-models"};
inline constexpr RegistryProperty kDiskDevices{kStorageEntry, "disk-devices"};
inline constexpr RegistryProperty kFirmwareVendor{kFirmwareEntry, "firmware-vendor"};
inline constexpr RegistryProperty kFirmwareVersion{kFirmwareEntry, "firmware-version"};
inline constexpr RegistryProperty kFirmwareDate{kFirmwareEntry, "firmware-date"};
inline constexpr RegistryProperty kHypervisor{kServiceRoot, "hypervisor"};
inline constexpr RegistryProperty kContainer{kServiceRoot, "container"};
inline constexpr RegistryProperty kOSName{kServiceRoot, "os-name"};

// Device facts.
inline constexpr const char* kProductNameFact = "HWModelStr";
inline constexpr const char* kMarketingNameFact = "marketing-name";
inline constexpr const char* kMakersProductNameFact = "product-name";

// The host UUID's fact in the record of sources.
inline constexpr const char* kHostUUIDFact = "host UUID";

}  // namespace qo::facts

#endif
