// SPDX-License-Identifier: MIT
// The fixed disks under sys/block: NVMe, SATA/SAS, virtio and eMMC disks and md arrays (each
// array once, its members not again); never loop, ram, zram, device-mapper, network, optical
// or removable devices, eMMC boot and RPMB areas, SD cards, or disks without media.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_STORAGE_H
#define QO_MACHINE_HOST_LINUX_FACTS_STORAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// A hypervisor's disk is neither solid-state nor rotating as far as anyone can tell.
enum class DiskKind : uint8_t { kSolidState, kRotating, kVirtual };

struct Disk {
  std::string name;  // "nvme0n1"
  uint64_t bytes = 0;
  DiskKind kind = DiskKind::kRotating;
  std::string model;  // empty when the device states none
};

// Every fixed disk, in name order; at most 64. `sys/block` is listed once and each md array's
// `slaves` once: the time grows with the entries, not with arrays times members times entries.
std::vector<Disk> ReadFixedDisks(const HostFiles& files);

// The registry properties "disk-sizes" (8 bytes a disk, big-endian), "disk-kinds" ("SSD",
// "HDD", "virtual"), "disk-models" and "disk-devices" (the kernel's names); none without a disk.
Properties StorageProperties(const std::vector<Disk>& disks);

}  // namespace qo::machine

#endif
