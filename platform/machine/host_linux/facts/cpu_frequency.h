// SPDX-License-Identifier: MIT
// The processor's clocks.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_CPU_FREQUENCY_H
#define QO_MACHINE_HOST_LINUX_FACTS_CPU_FREQUENCY_H

#include <cstdint>
#include <optional>
#include <string>

#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/sources/cpuinfo.h"
#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// The rated clock: the brand string's "@ 2.80GHz", else the highest cpufreq base frequency,
// else the highest ACPI CPPC nominal frequency, else CPUID's base frequency (real x86 system),
// else the clock cpuinfo states on POWER ("clock"), s390 ("cpu MHz static"), LoongArch
// ("CPU MHz") and SPARC ("Cpu0ClkTck", hexadecimal hertz), else the highest cpufreq maximum of any
// processor.
std::optional<uint64_t> ReadRatedClockHz(const HostFiles& files, const CPUInfo& info,
                                         Architecture architecture,
                                         const std::optional<std::string>& brand);
// The first "cpu MHz" of cpuinfo: the clock at the moment it was read.
std::optional<uint64_t> MomentaryClockHz(const CPUInfo& info);
// cpufreq's maximum of one processor.
std::optional<uint64_t> ProcessorMaxHz(const HostFiles& files, uint32_t cpu);

}  // namespace qo::machine

#endif
