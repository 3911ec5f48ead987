// SPDX-License-Identifier: MIT
// Whether the system runs in a virtual machine or a container, named by the id words
// systemd-detect-virt uses ("kvm", "vmware", "docker").
#ifndef QO_MACHINE_HOST_LINUX_FACTS_VIRTUALIZATION_H
#define QO_MACHINE_HOST_LINUX_FACTS_VIRTUALIZATION_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

struct Virtualization {
  std::optional<std::string> hypervisor;
  std::optional<std::string> container;
  // Where each came from: a file below the root ("sys/class/dmi/id/sys_vendor") or "CPUID".
  std::optional<std::string> hypervisor_source;
  std::optional<std::string> container_source;
};

// The hypervisor: CPUID leaf 0x40000000 (x86, on the real system), sys/hypervisor/type, the
// DMI vendor and product of common hypervisors, the device tree's hypervisor node. The
// container: the markers systemd and container engines leave below the root.
Virtualization ReadVirtualization(const HostFiles& files);

// The source each answer of ReadVirtualization came from, as it names them.
std::optional<std::string> HypervisorSource(const HostFiles& files);
std::optional<std::string> ContainerSource(const HostFiles& files);

// The id word of a CPUID hypervisor signature (the 12 bytes of EBX, ECX, EDX); nullopt for
// one not known.
std::optional<std::string> HypervisorOfSignature(std::string_view signature);

// "hypervisor" and "container": those stated.
Properties VirtualizationProperties(const Virtualization& virtualization);

}  // namespace qo::machine

#endif
