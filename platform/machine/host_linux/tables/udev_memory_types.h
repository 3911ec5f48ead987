// SPDX-License-Identifier: MIT
// The memory types udev names in words (MEMORY_DEVICE_n_TYPE): those of system memory and
// those of non-volatile devices.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_UDEV_MEMORY_TYPES_H
#define QO_MACHINE_HOST_LINUX_TABLES_UDEV_MEMORY_TYPES_H

#include <string_view>

namespace qo::machine::tables {

// The SMBIOS memory types that hold no system memory.
inline constexpr std::string_view kNonVolatile[] = {
    "ROM", "Flash", "EEPROM", "FEPROM", "EPROM", "Logical non-volatile device",
};

// The types of system memory, as udev writes them; anything else ("Other", "Unknown",
// "Reserved", a number or text past the table) is no type.
inline constexpr std::string_view kSystemTypes[] = {
    "DRAM",   "EDRAM",  "VRAM", "SRAM",         "RAM",  "CDRAM",  "3DRAM", "SDRAM", "SGRAM",
    "RDRAM",  "DDR",    "DDR2", "DDR2 FB-DIMM", "DDR3", "FBD2",   "DDR4",  "LPDDR", "LPDDR2",
    "LPDDR3", "LPDDR4", "HBM",  "HBM2",         "DDR5", "LPDDR5", "HBM3",
};

}  // namespace qo::machine::tables

#endif
