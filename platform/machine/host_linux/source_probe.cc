// SPDX-License-Identifier: MIT
#include "machine/host_linux/source_probe.h"

#include <cerrno>
#include <cstdio>

#include "common/text.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/sources/cpuid.h"
#include "machine/host_linux/sources/smbios.h"

namespace qo::machine {
namespace {

bool HasFlag(const std::string* flags, std::string_view flag) {
  if (flags == nullptr) return false;
  std::string_view rest = *flags;
  while (!rest.empty()) {
    if (common::TakePiece(rest, ' ') == flag) return true;
  }
  return false;
}

// The architecture as the processor facts tell it.
SourceArch ArchOf(const CPUInfo& info, bool real_system) {
  switch (ArchitectureOf(info, real_system)) {
    case Architecture::kX86: return SourceArch::kX86;
    case Architecture::kArm: return SourceArch::kArm;
    case Architecture::kPower: return SourceArch::kPower;
    case Architecture::kS390: return SourceArch::kS390;
    case Architecture::kRiscV: return SourceArch::kRiscV;
    case Architecture::kLoongArch: return SourceArch::kLoongArch;
    case Architecture::kSparc: return SourceArch::kSparc;
    case Architecture::kOther: return SourceArch::kAny;
  }
  return SourceArch::kAny;
}

// The likely cause of a firmware source that is not there.
AbsentCause FirmwareCause(const HostSetting& setting) {
  if (setting.firmware_tables) return AbsentCause::kNone;
  if (setting.container) return AbsentCause::kContainer;
  if (setting.virtual_machine) return AbsentCause::kVirtualMachine;
  return AbsentCause::kNoFirmwareTables;
}

SourceProbe Usable() { return {true, SourceReason::kAbsent, AbsentCause::kNone}; }
SourceProbe Failed(SourceReason reason, AbsentCause cause = AbsentCause::kNone) {
  return {false, reason, cause};
}

SourceProbe FromError(int error, AbsentCause absent_cause) {
  switch (error) {
    case EACCES:
    case EPERM: return Failed(SourceReason::kPermission);
    case EFBIG: return Failed(SourceReason::kTooLarge);
    case EINVAL:  // not a regular file (a FIFO, a device)
    case EISDIR: return Failed(SourceReason::kUnparseable);
    default: return Failed(SourceReason::kAbsent, absent_cause);
  }
}

SourceProbe CheckText(std::string_view text, SourceCheck check) {
  switch (check) {
    case SourceCheck::kAny: return Usable();
    case SourceCheck::kText:
      switch (FirmwareTextProblem(text)) {
        case TextProblem::kNone: return Usable();
        case TextProblem::kPlaceholder: return Failed(SourceReason::kPlaceholder);
        case TextProblem::kNotText: return Failed(SourceReason::kUnparseable);
      }
      break;
    case SourceCheck::kNumber: {
      std::string_view number = common::Trim(text);
      if (!number.empty() && number.front() >= '0' && number.front() <= '9') return Usable();
      return Failed(SourceReason::kUnparseable);
    }
    case SourceCheck::kUUID:
      if (!common::ParseUUID(common::Trim(text))) return Failed(SourceReason::kUnparseable);
      return IsUsableUUIDText(text) ? Usable() : Failed(SourceReason::kPlaceholder);
    case SourceCheck::kSpeed:
      return text.find("Hz") != std::string_view::npos ? Usable() : Failed(SourceReason::kAbsent);
    case SourceCheck::kReadable: return Usable();
  }
  return Usable();
}

SourceProbe ProbeFirmware(const HostFiles& files, const HostSetting& setting,
                          const FactSource& source) {
  if (int error = files.FirmwareError(source.path)) {
    bool dmi = !source.firmware.DmiName().empty();
    return FromError(error, dmi ? FirmwareCause(setting) : AbsentCause::kNone);
  }
  return CheckText(files.FirmwareText(source.path).value_or(""), source.check);
}

SourceProbe ProbeFile(const HostFiles& files, const FactSource& source) {
  if (source.check == SourceCheck::kAny) {
    return files.Exists(source.path) ? Usable() : Failed(SourceReason::kAbsent);
  }
  int error = 0;
  std::optional<std::string> text = files.Read(source.path, kQoFileSysfsValue, &error);
  if (!text) return FromError(error, AbsentCause::kNone);
  return CheckText(*text, source.check);
}

SourceProbe ProbeField(const HostFiles& files, const FactSource& source) {
  int error = 0;
  std::optional<std::string> text = files.Read(source.path, kQoFileSystemTable, &error);
  if (!text) return FromError(error, AbsentCause::kNone);
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || common::Trim(line.substr(0, colon)) != source.field) {
      continue;
    }
    return CheckText(line.substr(colon + 1), source.check);
  }
  return Failed(SourceReason::kAbsent);
}

// A field that is all zero bytes states nothing (an unknown clock, no module).
bool FieldStates(const SmbiosStructure& record, const FactSource& source) {
  if (record.formatted.size() < size_t{source.smbios_offset} + source.smbios_width) return false;
  for (size_t at = 0; at < source.smbios_width; ++at) {
    if (record.formatted[source.smbios_offset + at] != '\0') return true;
  }
  return false;
}

SourceProbe ProbeSmbios(const HostFiles& files, const HostSetting& setting,
                        const FactSource& source) {
  const std::optional<std::string>& table = files.SmbiosTable();
  if (!table) return FromError(files.SmbiosTableError(), FirmwareCause(setting));
  std::vector<SmbiosStructure> structures = ParseSmbios(*table);
  if (structures.empty()) return Failed(SourceReason::kUnparseable);
  bool typed = false;
  for (const SmbiosStructure& record : structures) {
    if (record.type != source.smbios_type) continue;
    typed = true;
    if (FieldStates(record, source)) return Usable();
  }
  return Failed(typed ? SourceReason::kPlaceholder : SourceReason::kAbsent);
}

SourceProbe ProbeUdev(const HostFiles& files, const HostSetting& setting,
                      const FactSource& source) {
  const std::optional<std::string>& text = files.UdevDmiRecord();
  if (!text) return FromError(files.UdevDmiRecordError(), FirmwareCause(setting));
  std::string_view rest = *text;
  constexpr std::string_view kPrefix = "E:MEMORY_DEVICE_";
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    if (line.substr(0, kPrefix.size()) != kPrefix) continue;
    line.remove_prefix(kPrefix.size());
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || line.substr(digits, 1) != "_") continue;
    line.remove_prefix(digits + 1);
    if (line.substr(0, source.path.size()) == source.path &&
        line.substr(source.path.size(), 1) == "=") {
      return Usable();
    }
  }
  return Failed(SourceReason::kAbsent);
}

SourceProbe ProbeCPUID(const HostFiles& files, const FactSource& source) {
  if (!files.IsRealSystem()) return Failed(SourceReason::kNotApplicable, AbsentCause::kOtherRoot);
  bool answered = false;
  switch (source.cpuid_leaf) {
    case 0x16: answered = ReadCPUIDBaseHz(files).has_value(); break;
    case 0x80000002: answered = ReadCPUIDBrand(files).has_value(); break;
    case 0x40000000: answered = ReadCPUIDHypervisorSignature(files).has_value(); break;
    default: answered = ReadCPUIDSignature(files).has_value(); break;
  }
  return answered ? Usable() : Failed(SourceReason::kAbsent);
}

SourceProbe ProbeCPUInfo(const HostSetting& setting, const FactSource& source) {
  if (setting.cpuinfo.blocks.empty()) return FromError(setting.cpuinfo_error, AbsentCause::kNone);
  const std::string* value = setting.cpuinfo.First(source.path);
  if (value == nullptr) return Failed(SourceReason::kAbsent);
  return CheckText(*value, source.check);
}

}  // namespace

HostSetting ReadHostSetting(const HostFiles& files) {
  HostSetting setting;
  setting.cpuinfo = ReadCPUInfo(files);
  if (setting.cpuinfo.blocks.empty()) {
    setting.cpuinfo_error = files.Exists("proc/cpuinfo") ? EINVAL : ENOENT;
  }
  setting.arch = ArchOf(setting.cpuinfo, files.IsRealSystem());
  setting.firmware_tables = files.SmbiosTable().has_value() || files.Exists("sys/firmware/dmi") ||
                            files.Exists("sys/class/dmi/id");
  setting.virtual_machine = HasFlag(setting.cpuinfo.First("flags"), "hypervisor") ||
                            files.Exists("sys/hypervisor/type") ||
                            files.Exists("proc/device-tree/hypervisor");
  setting.container = files.Exists(".dockerenv") || files.Exists("run/.containerenv") ||
                      files.Exists("run/systemd/container");
  return setting;
}

SourceProbe ProbeSource(const HostFiles& files, const HostSetting& setting,
                        const FactSource& source) {
  if (source.arch != SourceArch::kAny && setting.arch != SourceArch::kAny &&
      source.arch != setting.arch) {
    return Failed(SourceReason::kNotApplicable, AbsentCause::kArchitecture);
  }
  switch (source.kind) {
    case SourceKind::kFirmware: return ProbeFirmware(files, setting, source);
    case SourceKind::kFile: return ProbeFile(files, source);
    case SourceKind::kField: return ProbeField(files, source);
    case SourceKind::kSmbios: return ProbeSmbios(files, setting, source);
    case SourceKind::kUdev: return ProbeUdev(files, setting, source);
    case SourceKind::kCPUID: return ProbeCPUID(files, source);
    case SourceKind::kCPUInfo: return ProbeCPUInfo(setting, source);
  }
  return Failed(SourceReason::kAbsent);
}

std::string SourceName(const FactSource& source) {
  switch (source.kind) {
    case SourceKind::kFirmware:
    case SourceKind::kFile: return "/" + std::string(source.path);
    case SourceKind::kField:
      return "/" + std::string(source.path) + " " + std::string(source.field);
    case SourceKind::kSmbios:
      return "SMBIOS type " + std::to_string(source.smbios_type) + " " + std::string(source.field);
    case SourceKind::kUdev: return "udev MEMORY_DEVICE_n_" + std::string(source.path);
    case SourceKind::kCPUID: {
      char leaf[16];
      std::snprintf(leaf, sizeof leaf, "0x%X", source.cpuid_leaf);
      return "CPUID leaf " + std::string(leaf);
    }
    case SourceKind::kCPUInfo: return "/proc/cpuinfo " + std::string(source.path);
  }
  return std::string(source.path);
}

}  // namespace qo::machine
