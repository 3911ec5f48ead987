// SPDX-License-Identifier: MIT
// udev names each memory device's SMBIOS type in words ("DDR4", "Flash", "Reserved"). Unlike
// the SMBIOS table it gives no array use per device, so the type alone tells memory that is
// not system memory.
#include "machine/host_linux/facts/udev_memory_type.h"

#include <strings.h>

namespace qo::machine {
namespace {

bool Is(std::string_view text, std::string_view name) {
  return text.size() == name.size() && ::strncasecmp(text.data(), name.data(), name.size()) == 0;
}

// The SMBIOS memory types that hold no system memory.
constexpr std::string_view kNonVolatile[] = {
    "ROM", "Flash", "EEPROM", "FEPROM", "EPROM", "Logical non-volatile device",
};

// The types of system memory, as udev writes them; anything else ("Other", "Unknown",
// "Reserved", a number or text past the table) is no type.
constexpr std::string_view kSystemTypes[] = {
    "DRAM",   "EDRAM",  "VRAM", "SRAM",         "RAM",  "CDRAM",  "3DRAM", "SDRAM", "SGRAM",
    "RDRAM",  "DDR",    "DDR2", "DDR2 FB-DIMM", "DDR3", "FBD2",   "DDR4",  "LPDDR", "LPDDR2",
    "LPDDR3", "LPDDR4", "HBM",  "HBM2",         "DDR5", "LPDDR5", "HBM3",
};

}  // namespace

UdevMemoryType ClassifyUdevMemoryType(std::string_view text) {
  for (std::string_view kind : kNonVolatile) {
    if (Is(text, kind)) return {false, {}};
  }
  for (std::string_view type : kSystemTypes) {
    if (Is(text, type)) return {true, std::string(type)};
  }
  return {};
}

}  // namespace qo::machine
