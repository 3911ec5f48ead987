// SPDX-License-Identifier: MIT
// Whether one of a fact's sources holds a value on this host machine, and if not, why: the
// same reads its reader makes (the identity files and the SMBIOS table as kept, the others
// afresh), told apart by their error and content.
#ifndef QO_MACHINE_HOST_LINUX_SOURCE_PROBE_H
#define QO_MACHINE_HOST_LINUX_SOURCE_PROBE_H

#include <optional>
#include <string>

#include "machine/fact_record.h"
#include "machine/host_linux/sources/cpuinfo.h"
#include "machine/host_linux/sources/fact_source.h"
#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// What the causes of absent sources are judged by, read once for a record.
struct HostSetting {
  SourceArch arch = SourceArch::kAny;  // kAny: not known
  bool firmware_tables = false;        // sys/firmware/dmi or sys/class/dmi/id exists
  bool virtual_machine = false;        // the processor runs under a hypervisor
  bool container = false;
  CPUInfo cpuinfo;
  int cpuinfo_error = 0;
};
HostSetting ReadHostSetting(const HostFiles& files);

struct SourceProbe {
  bool usable = false;
  SourceReason reason = SourceReason::kAbsent;  // when not usable
  AbsentCause cause = AbsentCause::kNone;
};
SourceProbe ProbeSource(const HostFiles& files, const HostSetting& setting,
                        const FactSource& source);

// How the record names a source: "/sys/class/dmi/id/product_serial", "SMBIOS type 4 external
// clock", "udev MEMORY_DEVICE_n_SIZE", "CPUID leaf 0x80000002", "/proc/cpuinfo model name".
std::string SourceName(const FactSource& source);

}  // namespace qo::machine

#endif
