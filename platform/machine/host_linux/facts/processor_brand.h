// SPDX-License-Identifier: MIT
// The processor's brand string and what it names: the processor line, the nominal clock, the
// tidied name.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_BRAND_H
#define QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_BRAND_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/cpuinfo.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// The processor's brand string: CPUID on x86 for the real system, else the first
// "model name" of proc/cpuinfo.
std::optional<std::string> ReadProcessorBrand(const HostFiles& files, const CPUInfo& info);
// The two "cpu-type" bytes (minor, major) for a brand of the processor lines the kind table
// knows; nullopt for any other processor.
std::optional<Bytes> CPUTypeForBrand(std::string_view brand);
// The nominal clock in a brand string ("... @ 3.70GHz"), in hertz.
std::optional<uint64_t> NominalHzFromBrand(std::string_view brand);
// An x86 brand string as users know the processor: "AMD EPYC 7451 24-Core Processor" ->
// "AMD EPYC 7451", "Intel(R) Xeon(R) CPU X7550 @ 2.00GHz" -> "Intel Xeon X7550".
std::optional<std::string> TidyBrand(std::string_view brand);

}  // namespace qo::machine

#endif
