// SPDX-License-Identifier: MIT
// The SMBIOS table the kernel exposes at sys/firmware/dmi/tables/DMI (readable by root only).
#ifndef QO_MACHINE_HOST_LINUX_SMBIOS_H
#define QO_MACHINE_HOST_LINUX_SMBIOS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_linux/host_files.h"

namespace qo::machine {

// One structure: its formatted area and its strings.
struct SmbiosStructure {
  uint8_t type = 0;
  uint16_t handle = 0;
  std::string_view formatted;             // header included
  std::vector<std::string_view> strings;  // string 1 is strings[0]

  // The byte/word/dword at `offset` of the formatted area, when the structure is that long.
  std::optional<uint8_t> Byte(size_t offset) const;
  std::optional<uint16_t> Word(size_t offset) const;
  std::optional<uint32_t> DWord(size_t offset) const;
  // The string whose number is stored at `offset`; empty when there is none.
  std::string String(size_t offset) const;
};

// Every structure of `table`, in order, up to the end-of-table structure or a malformed one.
std::vector<SmbiosStructure> ParseSmbios(std::string_view table);

// The table's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadSmbiosTable(const HostFiles& files);

// The processor's external clock (type 4) in MHz; nullopt when unknown.
std::optional<uint32_t> SmbiosExternalClockMHz(const std::vector<SmbiosStructure>& structures);

// The name SMBIOS gives a memory type code ("DDR4" for 0x1A); empty for other/unknown codes.
std::string SmbiosMemoryTypeName(uint8_t code);

}  // namespace qo::machine

#endif
