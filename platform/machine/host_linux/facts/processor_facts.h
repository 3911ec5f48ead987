// SPDX-License-Identifier: MIT
// What the host machine tells of its processor that cannot change while the system runs: the
// brand string, the family code, the rated clock and the processor's name. They are read once
// per host machine (a new QoSetupUseHostMachine reads them again).
#ifndef QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_FACTS_H
#define QO_MACHINE_HOST_LINUX_FACTS_PROCESSOR_FACTS_H

#include <cstdint>
#include <optional>
#include <string>

#include "machine/host_linux/sources/cpuinfo.h"
#include "machine/host_linux/sources/host_files.h"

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
enum class Architecture { kX86, kArm, kPower, kS390, kRiscV, kLoongArch, kSparc, kOther };
Architecture ArchitectureOf(const CPUInfo& info, bool real_system);

}  // namespace qo::machine

#endif
