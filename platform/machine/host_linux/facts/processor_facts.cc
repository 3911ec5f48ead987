// SPDX-License-Identifier: MIT
// The processor facts of one host machine, gathered from cpuinfo, sysfs and (on the real x86
// system) the CPUID instruction.
#include "machine/host_linux/facts/processor_facts.h"

#include <algorithm>

#include "common/text.h"
#include "machine/host_linux/facts/cpu_family.h"
#include "machine/host_linux/facts/cpu_frequency.h"
#include "machine/host_linux/facts/processor_brand.h"
#include "machine/host_linux/facts/processor_name.h"
#include "machine/host_linux/sources/cpuid.h"

namespace qo::machine {
namespace {

// Works out a processor's architecture, brand, family code, clock and name. ReadProcessorFacts
// parses cpuinfo once and ArchitectureOf classifies it by which fields are present; that result
// then selects the branch in FamilyOf and NameOf. For Arm, the blocks are first merged into a list
// of core types that both of these use. The brand has to be read before the rated clock and the
// name, which take it as input. The helpers accept null for a field cpuinfo lacks, so callers can
// pass a lookup's result directly.
bool StartsWith(const std::string* text, std::string_view prefix) {
  return text != nullptr && text->rfind(prefix, 0) == 0;
}

// Needs the "0x" prefix and at least one digit: "0x41" gives 4 * 16 + 1 = 65.
std::optional<uint32_t> HexCode(const std::string* text) {
  if (text == nullptr || text->size() < 3 || text->compare(0, 2, "0x") != 0) return std::nullopt;
  uint32_t value = 0;
  for (char c : text->substr(2)) {
    int digit = common::HexDigitValue(c);
    // Tested before the shift, so the largest code accepted is 0xFFFFFF and the 32-bit value can't
    // overflow.
    if (digit < 0 || value > 0xFFFFFu) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// The processor numbers cpuinfo lists ("processor : 3"); {0} when it lists none.
std::vector<uint32_t> NumberedProcessors(const CPUInfo& info) {
  std::vector<uint32_t> cpus;
  for (const CPUInfoBlock& block : info.blocks) {
    const std::string* number = block.Find("processor");
    // A missing or unreadable number becomes UINT64_MAX, which the range test below drops.
    const uint64_t cpu = number ? ParseUnsigned(*number).value_or(UINT64_MAX) : UINT64_MAX;
    if (cpu <= UINT32_MAX) cpus.push_back(static_cast<uint32_t>(cpu));
  }
  if (cpus.empty()) cpus.push_back(0);
  return cpus;
}

// The core types of an Arm chip, one per implementer and part, from every processor block.
// Older 32-bit kernels state the codes once, in a block of their own after the numbered
// processors: those codes are every listed processor's.
std::vector<ArmCoreType> ArmCoreTypes(const HostFiles& files, const CPUInfo& info) {
  std::vector<ArmCoreType> types;
  const std::vector<uint32_t> listed = NumberedProcessors(info);
  for (const CPUInfoBlock& block : info.blocks) {
    std::optional<uint32_t> implementer = HexCode(block.Find("CPU implementer"));
    std::optional<uint32_t> part = HexCode(block.Find("CPU part"));
    const std::string* number = block.Find("processor");
    if (!implementer || !part) continue;
    // A block without a number of its own speaks for all listed processors; a numbered block
    // narrows this to itself.
    std::vector<uint32_t> cpus = listed;
    if (number != nullptr) {
      const uint64_t cpu = ParseUnsigned(*number).value_or(UINT64_MAX);
      if (cpu > UINT32_MAX) continue;
      cpus = {static_cast<uint32_t>(cpu)};
    }
    auto same = [&](const ArmCoreType& type) {
      return type.implementer == *implementer && type.part == *part;
    };
    auto type = std::find_if(types.begin(), types.end(), same);
    // The iterator is taken anew from insert, because growing the vector invalidates the old one.
    if (type == types.end()) type = types.insert(types.end(), ArmCoreType{*implementer, *part});
    for (uint32_t cpu : cpus) {
      // Blocks of the same type merge into its highest processor number and its fastest clock. An
      // unreadable clock counts as 0, so it never lowers a known one.
      type->last_cpu = std::max(type->last_cpu, cpu);
      type->max_hz = std::max(type->max_hz, ProcessorMaxHz(files, cpu).value_or(0));
    }
  }
  return types;
}

// Sorting makes the identity independent of the order in which the cores are listed, so the same
// chip yields the same text and family code. It works on a copy, leaving the caller's order alone.
// Codes are written in decimal: implementer 0x41 with part 0xd03 gives "arm 65:3331".
std::string ArmIdentity(std::vector<ArmCoreType> types) {
  std::sort(types.begin(), types.end(), [](const ArmCoreType& a, const ArmCoreType& b) {
    return a.implementer != b.implementer ? a.implementer < b.implementer : a.part < b.part;
  });
  std::string identity = "arm";
  for (const ArmCoreType& type : types) {
    identity += " " + std::to_string(type.implementer) + ":" + std::to_string(type.part);
  }
  return identity;
}

// cpu0's device-tree node names its design first in "compatible" ("sifive,u74-mc\0riscv\0").
std::optional<std::string> DeviceTreeCompatible(const HostFiles& files) {
  std::optional<std::string> list =
      files.Read("sys/devices/system/cpu/cpu0/of_node/compatible", kQoFileSysfsValue);
  if (!list) return std::nullopt;
  for (std::string_view rest = *list; !rest.empty();) {
    std::string_view entry = common::TakePiece(rest, '\0');
    // Entries without a comma, such as a plain "riscv", name no maker and are passed over.
    if (entry.find(',') != std::string_view::npos) return std::string(entry);
  }
  return std::nullopt;
}

// "version = FF,  identification = 0133E8,  machine = 2964" of s390's "processor 0" line.
std::optional<std::string> S390MachineType(const CPUInfo& info) {
  for (const CPUInfoBlock& block : info.blocks) {
    for (const auto& [key, value] : block.fields) {
      // The blank after "processor" matters: it matches keys with the number inside them, such as
      // "processor 0", and not the bare "processor" key of other kernels.
      if (key.rfind("processor ", 0) != 0) continue;
      size_t at = value.find("machine = ");
      if (at == std::string::npos) continue;
      // Skips the 10 characters of "machine = "; the text up to the next comma or the end is the
      // type, "2964" in the example above.
      std::string_view rest = std::string_view(value).substr(at + 10);
      return std::string(common::Trim(rest.substr(0, rest.find(','))));
    }
  }
  return std::nullopt;
}

std::optional<std::string> NameOf(const HostFiles& files, const CPUInfo& info,
                                  Architecture architecture,
                                  const std::vector<ArmCoreType>& arm_types,
                                  const std::optional<std::string>& brand) {
  switch (architecture) {
    case Architecture::kArm: return ArmProcessorName(arm_types);
    case Architecture::kPower: {
      const std::string* cpu = info.First("cpu");
      return cpu != nullptr ? PowerName(*cpu) : std::nullopt;
    }
    case Architecture::kS390: {
      std::optional<std::string> machine = S390MachineType(info);
      return machine ? S390Name(*machine) : std::nullopt;
    }
    case Architecture::kRiscV: {
      // The device tree is consulted only when cpuinfo has no "uarch" field.
      if (const std::string* uarch = info.First("uarch")) return CompatibleName(*uarch);
      std::optional<std::string> compatible = DeviceTreeCompatible(files);
      return compatible ? CompatibleName(*compatible) : std::nullopt;
    }
    case Architecture::kLoongArch: {
      const std::string* model = info.First("Model Name");
      return model != nullptr ? TidyBrand(*model) : std::nullopt;
    }
    case Architecture::kSparc: {
      const std::string* cpu = info.First("cpu");
      return cpu != nullptr ? SparcName(*cpu) : std::nullopt;
    }
    // x86 and unrecognised processors are named from the brand string, the only source left for
    // them.
    default: return brand ? TidyBrand(*brand) : std::nullopt;
  }
}

uint32_t FamilyOf(const HostFiles& files, const CPUInfo& info, Architecture architecture,
                  const std::vector<ArmCoreType>& arm_types) {
  switch (architecture) {
    case Architecture::kX86: {
      std::optional<std::string> signature = ReadCPUIDSignature(files);
      const std::string* vendor = info.First("vendor_id");
      const std::string* family = info.First("cpu family");
      const std::string* model = info.First("model");
      // cpuinfo stands in when CPUID gives no signature, and only if all three fields are there:
      // vendor "GenuineIntel", family 6 and model 158 make "x86 GenuineIntel 6 158". Otherwise the
      // family is that of plain "x86".
      if (!signature && vendor && family && model) {
        signature = *vendor + " " + *family + " " + *model;
      }
      return FamilyCode(signature ? "x86 " + *signature : std::string("x86"));
    }
    case Architecture::kArm: {
      // With no readable core codes the family falls back to the generic Arm one.
      if (arm_types.empty()) return FamilyCode("arm");
      return FamilyCode(ArmIdentity(arm_types));
    }
    case Architecture::kPower: return FamilyCode("power");
    case Architecture::kS390: return FamilyCode("s390");
    case Architecture::kRiscV: return FamilyCode("riscv");
    case Architecture::kLoongArch: return FamilyCode("loongarch");
    case Architecture::kSparc: return FamilyCode("sparc");
    default: return FamilyCode("processor");  // every processor has a family, if only this one
  }
}

// SPARC kernels name the machine's type ("sun4u", "sun4v") and the processor in "cpu"
// ("TI UltraSparc II  (BlackBird)"), which POWER kernels use too.
bool IsSparc(const CPUInfo& info) {
  const std::string* cpu = info.First("cpu");
  if (cpu == nullptr) return false;
  return StartsWith(info.First("type"), "sun4") || cpu->find("Sparc") != std::string::npos ||
         cpu->find("SPARC") != std::string::npos;
}

}  // namespace

// The order of the tests matters, because architectures share field names. S390 also has
// "vendor_id", so it must be recognised before the x86 test, and SPARC also has "cpu", so it must
// come before POWER. A field that is present but empty still counts as present, except where a
// prefix is compared.
Architecture ArchitectureOf(const CPUInfo& info, bool real_system) {
  if (StartsWith(info.First("vendor_id"), "IBM/S390")) return Architecture::kS390;
  if (info.First("CPU implementer") != nullptr) return Architecture::kArm;
  if (StartsWith(info.First("isa"), "rv")) return Architecture::kRiscV;
  if (info.First("Model Name") != nullptr && info.First("CPU Family") != nullptr) {
    return Architecture::kLoongArch;
  }
  if (IsSparc(info)) return Architecture::kSparc;
  // "cpu" alone isn't enough for POWER: a "vendor_id" beside it sends the processor on to the x86
  // test.
  if (info.First("cpu") != nullptr && info.First("vendor_id") == nullptr) {
    return Architecture::kPower;
  }
  if (info.First("vendor_id") != nullptr || info.First("cpu family") != nullptr) {
    return Architecture::kX86;
  }
#if defined(__x86_64__) || defined(__i386__)
  // When cpuinfo tells nothing, a program built for x86 knows what it runs on, but only if the
  // files describe the real system. For another root the answer stays kOther.
  if (real_system) return Architecture::kX86;
#else
  (void)real_system;
#endif
  return Architecture::kOther;
}

ProcessorFacts ReadProcessorFacts(const HostFiles& files) {
  const CPUInfo info = ReadCPUInfo(files);
  const Architecture architecture = ArchitectureOf(info, files.IsRealSystem());
  // Gathered once here, since building the list reads clock files for each core; other
  // architectures get an empty list.
  const std::vector<ArmCoreType> arm_types =
      architecture == Architecture::kArm ? ArmCoreTypes(files, info) : std::vector<ArmCoreType>{};
  ProcessorFacts facts;
  facts.brand = ReadProcessorBrand(files, info);
  facts.family = FamilyOf(files, info, architecture, arm_types);
  facts.rated_hz = ReadRatedClockHz(files, info, architecture, facts.brand);
  // The momentary clock is only a substitute. rated_hz stays empty in that case, so a reader of
  // the facts can tell a rated clock from a measured one.
  facts.clock_hz = facts.rated_hz ? facts.rated_hz : MomentaryClockHz(info);
  facts.name = NameOf(files, info, architecture, arm_types, facts.brand);
  return facts;
}

}  // namespace qo::machine
