// SPDX-License-Identifier: MIT
// The rows of the rest of the computer for the facts table of `qvn info`: graphics, storage,
// firmware, virtualization and the operating system, each display text beside the raw values
// the machine states (registry properties and a kernel variable).
#ifndef QVN_TOOL_COMPUTER_FACTS_H
#define QVN_TOOL_COMPUTER_FACTS_H

#include "machine_facts.h"

namespace qvn_tool {

// Raw: one record a GPU (vendor_id and device_id in four hexadecimal digits, name, kind).
FactAnswer AskGraphics();
// Raw: one record a disk (bytes, kind, model).
FactAnswer AskStorage();
// Raw: a record of vendor, version and date.
FactAnswer AskFirmware();
// Raw: a record of the hypervisor's and the container's id words; no line on bare metal.
FactAnswer AskVirtualization();
// The name and, after "kernel", the kernel's release; raw: a record of both.
FactAnswer AskOperatingSystem();

}  // namespace qvn_tool

#endif
