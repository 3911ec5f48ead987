// SPDX-License-Identifier: MIT
// The kernel's own count of memory.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_MEMORY_INFO_H
#define QO_MACHINE_HOST_LINUX_FACTS_MEMORY_INFO_H

#include <cstdint>
#include <optional>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// The kernel's total RAM (MemTotal of proc/meminfo) in bytes.
std::optional<uint64_t> ReadMemTotalBytes(const HostFiles& files);
// The same figure at the cost of one system call: on the real system the kernel's sysinfo(2)
// total (MemTotal is that count of pages, in kB), below any other root its proc/meminfo.
std::optional<uint64_t> KernelTotalMemoryBytes(const HostFiles& files);

}  // namespace qo::machine

#endif
