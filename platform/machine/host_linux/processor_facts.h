// SPDX-License-Identifier: MIT
// What the host machine tells of its processor that cannot change while the system runs: the
// brand string, the family code, the rated clock and the processor's name. They are read once
// per host machine (a new QoSetupUseHostMachine reads them again).
#ifndef QO_MACHINE_HOST_LINUX_PROCESSOR_FACTS_H
#define QO_MACHINE_HOST_LINUX_PROCESSOR_FACTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_linux/cpuinfo.h"
#include "machine/host_linux/host_files.h"

namespace qo::machine {

struct ProcessorFacts {
  std::optional<std::string> brand;  // as the processor or cpuinfo states it
  std::optional<uint32_t> family;    // "hw.cpufamily"
  std::optional<uint64_t> rated_hz;  // the rated clock: "hw.cpufrequency_max"
  std::optional<uint64_t> clock_hz;  // the rated clock, else the momentary one
  std::optional<std::string> name;   // "processor-name", tidied
};

ProcessorFacts ReadProcessorFacts(const HostFiles& files);

// The processor architectures whose facts come from different places.
enum class Architecture { kX86, kArm, kPower, kS390, kRiscV, kLoongArch, kOther };
Architecture ArchitectureOf(const CPUInfo& info, bool real_system);

// --- Clocks (cpu_frequency.cc).

// The rated clock: the brand string's "@ 2.80GHz", else the highest cpufreq base frequency,
// else the highest ACPI CPPC nominal frequency, else CPUID's base frequency (real x86 system),
// else the clock cpuinfo states on POWER ("clock"), s390 ("cpu MHz static") and LoongArch
// ("CPU MHz"), else the highest cpufreq maximum of any processor.
std::optional<uint64_t> ReadRatedClockHz(const HostFiles& files, const CPUInfo& info,
                                         Architecture architecture,
                                         const std::optional<std::string>& brand);
// The first "cpu MHz" of cpuinfo: the clock at the moment it was read.
std::optional<uint64_t> MomentaryClockHz(const CPUInfo& info);
// cpufreq's maximum of one processor.
std::optional<uint64_t> ProcessorMaxHz(const HostFiles& files, uint32_t cpu);

// --- Family codes (cpu_family.cc).

// The library's three reserved family codes; a host never states one of them (nor zero).
inline constexpr uint32_t kReservedFamilyCodes[] = {0xCEE41549u, 0x77C184AEu, 0xED76D8AAu};
// The code for a processor identified by `identity` ("x86 GenuineIntel 6 37"), mixed into 32
// bits and moved off the reserved codes.
uint32_t FamilyCode(std::string_view identity);
// `mixed`, or another code derived from it when it is reserved.
uint32_t UsableFamilyCode(uint32_t mixed);

// --- Names (processor_name.cc).

// One kind of core of an Arm chip, from the MIDR implementer and part codes.
struct ArmCoreType {
  uint32_t implementer;
  uint32_t part;
  uint64_t max_hz = 0;    // the fastest of its processors' cpufreq maximum; 0 unknown
  uint32_t last_cpu = 0;  // its highest processor number
};
// "Arm Cortex-A72"; several core types, fastest first: "Arm Cortex-X3 + A715 + A710 + A510".
std::optional<std::string> ArmProcessorName(std::vector<ArmCoreType> types);
// A device-tree compatible text ("sifive,u74-mc") as the maker writes it ("SiFive U74-MC").
std::optional<std::string> CompatibleName(std::string_view compatible);
// "POWER7 (architected), altivec supported" -> "POWER7".
std::optional<std::string> PowerName(std::string_view cpu);
// The s390 machine type ("2964") -> "IBM z13".
std::optional<std::string> S390Name(std::string_view machine_type);
// An x86 brand string as users know the processor: "AMD EPYC 7451 24-Core Processor" ->
// "AMD EPYC 7451", "Intel(R) Xeon(R) CPU X7550 @ 2.00GHz" -> "Intel Xeon X7550".
std::optional<std::string> TidyBrand(std::string_view brand);

}  // namespace qo::machine

#endif
