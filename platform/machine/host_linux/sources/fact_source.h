// SPDX-License-Identifier: MIT
// A place a fact's reader tries for its value: a file below the root (an identity file the
// firmware fills in among them), a field of a "key: value" file, a field of an SMBIOS
// structure, a udev property, a CPUID leaf, or a field of proc/cpuinfo. A fact's row lists its
// sources in the order its reader tries them; the record of where each value came from, and
// why the sources before it gave nothing, is made from that list.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_FACT_SOURCE_H
#define QO_MACHINE_HOST_LINUX_SOURCES_FACT_SOURCE_H

#include <cstdint>
#include <string_view>

#include "machine/host_linux/sources/firmware_file.h"

namespace qo::machine {

enum class SourceKind : uint8_t {
  kFirmware,  // an identity file read once (sys/class/dmi/id/..., the device-tree model)
  kFile,      // a file read afresh (etc/machine-id, sys/devices/system/cpu/online)
  kField,     // a "key: value" line of a file read afresh (MemTotal of proc/meminfo)
  kSmbios,    // a field of the first SMBIOS structure of a type that sets it
  kUdev,      // a property of udev's database for the DMI device
  kCPUID,     // a CPUID leaf (x86, on the real system only)
  kCPUInfo,   // a field of proc/cpuinfo
};

// The processor architectures a source exists on.
enum class SourceArch : uint8_t { kAny, kX86, kArm, kRiscV, kPower, kS390, kLoongArch, kSparc };

// What a source must hold to give a value.
enum class SourceCheck : uint8_t {
  kAny,       // any content
  kText,      // a text firmware filled in (not empty, not a placeholder, UTF-8)
  kNumber,    // a decimal number
  kUUID,      // a UUID that is not all zeros or all ones
  kSpeed,     // a text that states a clock ("@ 2.80GHz")
  kReadable,  // a regular file within its cap, as its reader reads it (not only there)
};

struct FactSource {
  SourceKind kind = SourceKind::kFile;
  std::string_view path;   // the file below the root; the udev or cpuinfo property's name
  std::string_view field;  // kField: the line's key; kSmbios: the field's name
  FirmwareFile firmware;   // kFirmware
  uint8_t smbios_type = 0;
  uint8_t smbios_offset = 0;
  uint8_t smbios_width = 0;  // bytes of the field; an all-zero field states nothing
  uint32_t cpuid_leaf = 0;
  SourceArch arch = SourceArch::kAny;
  SourceCheck check = SourceCheck::kAny;
  // Read beside the source before it (a product's version beside its name), never the place
  // a value comes from on its own: left out of the record, its files still read once.
  bool companion = false;
};

namespace source {

constexpr FactSource Firmware(FirmwareFile file, SourceCheck check = SourceCheck::kText) {
  FactSource source;
  source.kind = SourceKind::kFirmware;
  source.path = file.path;
  source.firmware = file;
  source.check = check;
  return source;
}
constexpr FactSource Companion(FirmwareFile file) {
  FactSource source = Firmware(file);
  source.companion = true;
  return source;
}
constexpr FactSource File(std::string_view path, SourceCheck check = SourceCheck::kAny) {
  FactSource source;
  source.path = path;
  source.check = check;
  return source;
}
constexpr FactSource Field(std::string_view path, std::string_view key) {
  FactSource source;
  source.kind = SourceKind::kField;
  source.path = path;
  source.field = key;
  source.check = SourceCheck::kNumber;
  return source;
}
constexpr FactSource Smbios(uint8_t type, uint8_t offset, uint8_t width, std::string_view name) {
  FactSource source;
  source.kind = SourceKind::kSmbios;
  source.smbios_type = type;
  source.smbios_offset = offset;
  source.smbios_width = width;
  source.field = name;
  return source;
}
// A udev property with the device's number in the middle: MEMORY_DEVICE_<n>_<suffix>.
constexpr FactSource Udev(std::string_view suffix) {
  FactSource source;
  source.kind = SourceKind::kUdev;
  source.path = suffix;
  return source;
}
constexpr FactSource CPUID(uint32_t leaf) {
  FactSource source;
  source.kind = SourceKind::kCPUID;
  source.cpuid_leaf = leaf;
  source.arch = SourceArch::kX86;
  return source;
}
constexpr FactSource CPUInfoField(std::string_view key, SourceArch arch = SourceArch::kAny,
                                  SourceCheck check = SourceCheck::kAny) {
  FactSource source;
  source.kind = SourceKind::kCPUInfo;
  source.path = key;
  source.arch = arch;
  source.check = check;
  return source;
}
constexpr FactSource OnlyOn(FactSource source, SourceArch arch) {
  source.arch = arch;
  return source;
}

}  // namespace source

}  // namespace qo::machine

#endif
