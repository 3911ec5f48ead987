// SPDX-License-Identifier: MIT
// The SMBIOS table the kernel exposes at sys/firmware/dmi/tables/DMI (readable by root only).
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_SMBIOS_H
#define QO_MACHINE_HOST_LINUX_SOURCES_SMBIOS_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_linux/sources/firmware_file.h"
#include "machine/host_linux/sources/host_files.h"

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
const std::optional<std::string>& ReadSmbiosTable(const HostFiles& files);

// Whether the bytes parse as structures of known types up to and including the end-of-table
// record: a table as the kernel shows it, without an entry point.
bool IsBareTable(std::string_view table);

// The structure table of a dump file as `dmidecode --dump-bin` writes it: an SMBIOS entry
// point at offset 0 (SMBIOS 3 "_SM3_", SMBIOS 2.1 "_SM_", or legacy "_DMI_") whose table
// address names the table's place in the file (32); or a bare table as the kernel exposes it,
// when it holds its end-of-table record; nullopt for anything else (unknown start, table
// outside the file).
std::optional<std::string> SmbiosTableFromDump(std::string_view dump);

// The structure table of the dump file at `path` (read with the cap of an SMBIOS table), for
// a host machine set up with a dump; nullopt with `problem` naming the file and its fault
// (unreadable, or not a dump of a table).
std::optional<std::string> ReadSmbiosDumpFile(const char* path, std::string* problem);

// The texts the kernel makes from the table's fields for the DMI files among `files`, by the
// name of their file below sys/class/dmi/id ("product_name"), for a table that comes from
// elsewhere than this kernel (a dump). Each comes from the first record of its type; a field
// the table leaves empty is missing.
std::map<std::string, std::string, std::less<>> DmiTextsOfTable(
    std::string_view table, std::span<const FirmwareFile> files);

// The processor's external clock (type 4) in MHz; nullopt when unknown.
std::optional<uint32_t> SmbiosExternalClockMHz(const std::vector<SmbiosStructure>& structures);

}  // namespace qo::machine

#endif
