// SPDX-License-Identifier: MIT
// The processors the kernel lists and how they sit in packages and cores.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_CPU_TOPOLOGY_H
#define QO_MACHINE_HOST_LINUX_FACTS_CPU_TOPOLOGY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// Distinct processor packages and cores among the CPUs whose topology is visible.
struct CPUTopology {
  uint32_t packages = 0;
  uint32_t cores = 0;
};
std::optional<CPUTopology> ReadCPUTopology(const HostFiles& files);

// The kernel's list of online processors (sys/devices/system/cpu/online) as written.
std::optional<std::string> ReadOnlineCPUList(const HostFiles& files);

// The online processors (sys/devices/system/cpu/online).
std::optional<uint32_t> ReadOnlineCPUCount(const HostFiles& files);

// The numbers of the processors below sys/devices/system/cpu, in no set order.
std::vector<uint32_t> ListCPUNumbers(const HostFiles& files);

}  // namespace qo::machine

#endif
