// SPDX-License-Identifier: MIT
// The readers of the rows for the rest of the computer: graphics, storage, firmware,
// virtualization and the operating system.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_COMPUTER_PROPERTIES_H
#define QO_MACHINE_HOST_LINUX_FACTS_COMPUTER_PROPERTIES_H

#include <vector>

#include "machine/host_linux/facts/firmware.h"
#include "machine/host_linux/facts/graphics.h"
#include "machine/host_linux/facts/storage.h"
#include "machine/host_linux/facts/virtualization.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// "gpu-ids", "gpu-names" and "gpu-kinds" together, of the kept display controllers.
Properties GraphicsProperty(const std::vector<GraphicsDevice>& devices);
// "disk-sizes", "disk-kinds", "disk-models" and "disk-devices" together, of the fixed disks.
Properties StorageProperty(const std::vector<Disk>& disks);
// "firmware-vendor", "firmware-version" and "firmware-date" together.
Properties FirmwareProperty(const FirmwareFacts& facts);
// "hypervisor" and "container" together, of the kept virtualization.
Properties VirtualizationProperty(const Virtualization& virtualization);
// "os-name".
Properties OSNameProperty(const HostFiles& files);
// kern.osrelease.
KernelValue KernelRelease(const HostFiles& files);

}  // namespace qo::machine

#endif
