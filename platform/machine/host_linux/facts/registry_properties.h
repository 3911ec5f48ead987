// SPDX-License-Identifier: MIT
// The readers of the host's registry properties: each gives the properties it found (none when
// the computer does not state them).
#ifndef QO_MACHINE_HOST_LINUX_FACTS_REGISTRY_PROPERTIES_H
#define QO_MACHINE_HOST_LINUX_FACTS_REGISTRY_PROPERTIES_H

#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

Properties SerialNumberProperty(const HostFiles& files);
// Bit value 2 of the feature word: the memory cannot be upgraded. Soldered memory sets it;
// modules that all sit in slots make the word a stated 0 (upgradable); without evidence
// either way the word is absent, which also reads as every bit clear.
Properties PlatformFeatureProperty(const HostFiles& files);
Properties BoardIdProperty(const HostFiles& files);
Properties CPUTypeProperty(const ProcessorFacts& processor);
Properties ProcessorNameProperty(const ProcessorFacts& processor);
Properties ChassisTypeProperty(const HostFiles& files);
// "dimm-speeds", "dimm-types", "slot-names" and "reg" together.
Properties MemoryDeviceProperties(const HostFiles& files);

}  // namespace qo::machine

#endif
