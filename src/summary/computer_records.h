// SPDX-License-Identifier: MIT
// The facts of the rest of the computer for the summary's catalogue: graphics, storage,
// firmware, virtualization and the operating system, each display text beside the raw values
// the machine states (registry properties and a kernel variable).
#ifndef QVN_SUMMARY_COMPUTER_RECORDS_H
#define QVN_SUMMARY_COMPUTER_RECORDS_H

#include "summary/catalogue.h"

namespace qvn::summary {

// Raw: one record a GPU (vendor_id and device_id in four hexadecimal digits, name, kind; its PCI
// address as the series where the machine states it), discrete ones first as the text names
// them.
FactAnswer AskGraphics();
// Raw: one record a disk (bytes, kind, model; its kernel name as the series where the machine
// states it).
FactAnswer AskStorage();
// Raw: a record of vendor, version and date.
FactAnswer AskFirmware();
// Raw: a record of the hypervisor's and the container's id words; no line on bare metal.
FactAnswer AskVirtualization();
// The name and, after "kernel", the kernel's release; raw: a record of both.
FactAnswer AskOperatingSystem();

}  // namespace qvn::summary

#endif
