// SPDX-License-Identifier: MIT
// The readers of the host's kernel variables; a variable the computer does not state reads as
// ENOENT.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_KERNEL_VARIABLES_H
#define QO_MACHINE_HOST_LINUX_FACTS_KERNEL_VARIABLES_H

#include <optional>

#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

KernelValue ModelIdentifier(const HostFiles& files);
KernelValue BusFrequency(const HostFiles& files);
KernelValue MemorySize(const HostFiles& files);
KernelValue UsableMemorySize(const HostFiles& files);
KernelValue LogicalCPUs(const HostFiles& files);
KernelValue Packages(const std::optional<CPUTopology>& topology);
KernelValue Cores(const std::optional<CPUTopology>& topology);
KernelValue ProcessorFamily(const ProcessorFacts& processor);
KernelValue ClockFrequency(const ProcessorFacts& processor);
KernelValue RatedClockFrequency(const ProcessorFacts& processor);

}  // namespace qo::machine

#endif
