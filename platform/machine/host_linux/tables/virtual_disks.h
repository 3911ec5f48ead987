// SPDX-License-Identifier: MIT
// How a disk a hypervisor emulates tells itself apart: its kernel name (a paravirtual driver's
// own disks) or the vendor and model it reports (an emulated SATA, SCSI or NVMe disk).
#ifndef QO_MACHINE_HOST_LINUX_TABLES_VIRTUAL_DISKS_H
#define QO_MACHINE_HOST_LINUX_TABLES_VIRTUAL_DISKS_H

#include <string_view>

namespace qo::machine::tables {

// virtio ("vda") and Xen ("xvda") block devices.
inline constexpr std::string_view kVirtualDiskNamePrefixes[] = {"vd", "xvd"};

// The first word of the vendor (`device/vendor`) or the model (`device/model`) of an emulated
// disk, compared without case: QEMU's and VirtualBox's disks, VMware's ("VMware Virtual S"),
// Hyper-V's ("Msft Virtual Disk"), and the disks cloud hosts attach.
inline constexpr std::string_view kVirtualDiskMakers[] = {
    "QEMU", "VBOX", "VMware", "VMware,", "Msft", "Virtual", "PersistentDisk", "Amazon",
};

}  // namespace qo::machine::tables

#endif
