// SPDX-License-Identifier: MIT
// The processor's own answers to CPUID, on the real x86 system only: a root below which a
// captured system lies is not the processor this code runs on, and other architectures have
// no CPUID. Each is nullopt there.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_CPUID_H
#define QO_MACHINE_HOST_LINUX_SOURCES_CPUID_H

#include <cstdint>
#include <optional>
#include <string>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// The brand string (leaves 0x80000002-4), trimmed ASCII.
std::optional<std::string> ReadCPUIDBrand(const HostFiles& files);
// The base frequency (leaf 0x16), in hertz.
std::optional<uint64_t> ReadCPUIDBaseHz(const HostFiles& files);
// The signature ("GenuineIntel 6 158": vendor, family, model).
std::optional<std::string> ReadCPUIDSignature(const HostFiles& files);
// The hypervisor's signature (leaf 0x40000000: the 12 bytes of EBX, ECX, EDX), where leaf 1
// says a hypervisor is present.
std::optional<std::string> ReadCPUIDHypervisorSignature(const HostFiles& files);

}  // namespace qo::machine

#endif
