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

}  // namespace qo::machine

#endif
