// SPDX-License-Identifier: MIT
// What udev's MEMORY_DEVICE_n_TYPE says of a device: a type of system memory, a kind of
// memory that is not system memory (flash, ROM and other non-volatile memory), or no type.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_UDEV_MEMORY_TYPE_H
#define QO_MACHINE_HOST_LINUX_FACTS_UDEV_MEMORY_TYPE_H

#include <string>
#include <string_view>

namespace qo::machine {

struct UdevMemoryType {
  bool system_memory = true;  // false for flash, ROM, EEPROM and other non-volatile memory
  std::string name;           // "DDR4"; empty for no type ("Unknown", "Reserved", out of range)
};

UdevMemoryType ClassifyUdevMemoryType(std::string_view text);

}  // namespace qo::machine

#endif
