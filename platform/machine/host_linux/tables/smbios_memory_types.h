// SPDX-License-Identifier: MIT
// The names of the SMBIOS memory types, by code (type 17, byte 0x12); none for "Other",
// "Unknown" and the codes no type has.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_SMBIOS_MEMORY_TYPES_H
#define QO_MACHINE_HOST_LINUX_TABLES_SMBIOS_MEMORY_TYPES_H

#include <cstdint>
#include <iterator>
#include <string>

namespace qo::machine::tables {

inline constexpr const char* kSmbiosMemoryTypes[] = {
    nullptr,        nullptr,  nullptr,  "DRAM",
    "EDRAM",        "VRAM",   "SRAM",   "RAM",
    "ROM",          "FLASH",  "EEPROM", "FEPROM",
    "EPROM",        "CDRAM",  "3DRAM",  "SDRAM",
    "SGRAM",        "RDRAM",  "DDR",    "DDR2",
    "DDR2 FB-DIMM", nullptr,  nullptr,  nullptr,
    "DDR3",         "FBD2",   "DDR4",   "LPDDR",
    "LPDDR2",       "LPDDR3", "LPDDR4", "Logical non-volatile device",
    "HBM",          "HBM2",   "DDR5",   "LPDDR5",
    "HBM3"};

// The name of a memory type code ("DDR4" for 0x1A); empty for other, unknown and unused codes.
inline std::string SmbiosMemoryTypeName(uint8_t code) {
  if (code >= std::size(kSmbiosMemoryTypes) || kSmbiosMemoryTypes[code] == nullptr) return {};
  return kSmbiosMemoryTypes[code];
}

}  // namespace qo::machine::tables

#endif
