// SPDX-License-Identifier: MIT
// The processor's own name, from what each architecture states of it.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_NAME_H
#define QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_NAME_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qo::machine {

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
// SPARC's cpuinfo "cpu" as the processor is known: "TI UltraSparc II  (BlackBird)" ->
// "UltraSparc II" (sparc_name.cc).
std::optional<std::string> SparcName(std::string_view cpu);
// The s390 machine type ("2964") -> "IBM z13".
std::optional<std::string> S390Name(std::string_view machine_type);

}  // namespace qo::machine

#endif
