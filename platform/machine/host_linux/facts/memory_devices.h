// SPDX-License-Identifier: MIT
// Memory modules as the firmware lists them (SMBIOS memory devices, or udev's copy of them),
// and the registry properties of "IODeviceTree:/memory" made from them.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_MEMORY_DEVICES_H
#define QO_MACHINE_HOST_LINUX_FACTS_MEMORY_DEVICES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

struct MemoryDevice {
  bool populated = false;
  std::optional<uint64_t> size_bytes;  // when populated and the size is known
  uint32_t speed_mts = 0;              // the configured speed, else the rated one; 0: unknown
  std::string type;                    // "DDR4"; empty when unknown
  std::string locator;                 // "ChannelA-DIMM0"
  std::string bank;                    // "BANK 0"
  bool soldered = false;               // the firmware shows it cannot be taken out
  bool socketed = false;               // a module in a slot (DIMM, SODIMM and the like)
};

// The memory devices of the SMBIOS table (needs root); nullopt when the table is unreadable.
std::optional<std::vector<MemoryDevice>> ReadSmbiosMemoryDevices(const HostFiles& files);
// The memory devices of udev's database for the DMI device (readable by everyone); nullopt
// when it lists none.
std::optional<std::vector<MemoryDevice>> ReadUdevMemoryDevices(const HostFiles& files);
// SMBIOS, else udev.
std::optional<std::vector<MemoryDevice>> ReadMemoryDevices(const HostFiles& files);

// Total size of the populated devices; nullopt when any populated size is unknown, none is
// populated, or the sizes add up past 2^64 bytes (firmware nonsense: the sum counts as
// unreadable, so the kernel's own figure is used instead of a wrapped one).
std::optional<uint64_t> InstalledMemoryBytes(const std::vector<MemoryDevice>& devices);

// What the machine shows of how its memory is mounted: soldered (a soldered memory device, or
// a board described by a device tree without DMI: a system on a chip), socketed (every
// populated device is a module in a slot), or nothing either way.
enum class MemoryMounting { kUnknown, kSoldered, kSocketed };
MemoryMounting ReadMemoryMounting(const HostFiles& files);

// "dimm-speeds", "dimm-types", "slot-names" and "reg", one entry a device, in that order;
// speeds and types are left out when no populated device has one.
Properties MemoryProperties(const std::vector<MemoryDevice>& devices);

}  // namespace qo::machine

#endif
