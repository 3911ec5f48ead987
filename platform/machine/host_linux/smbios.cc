// SPDX-License-Identifier: MIT
#include "machine/host_linux/smbios.h"

#include <cstring>

#include "common/text.h"

namespace qo::machine {
namespace {

// Splits a raw SMBIOS table into structures and looks up values in them. ParseSmbios walks the
// table from front to back, since a structure's start is known only once the string set before it
// has been passed. The accessors then read fields by their offset from the structure's first byte,
// header included, and give nullopt or an empty string for a field beyond the structure's length.
// SmbiosExternalClockMHz builds on those accessors.
constexpr uint8_t kEndOfTable = 127;
constexpr uint8_t kProcessor = 4;
constexpr size_t kHeaderLength = 4;

}  // namespace

std::optional<uint8_t> SmbiosStructure::Byte(size_t offset) const {
  if (offset + 1 > formatted.size()) return std::nullopt;
  return static_cast<uint8_t>(formatted[offset]);
}

std::optional<uint16_t> SmbiosStructure::Word(size_t offset) const {
  if (offset + 2 > formatted.size()) return std::nullopt;
  // SMBIOS is little-endian whatever the processor.
  return static_cast<uint16_t>(static_cast<uint8_t>(formatted[offset]) |
                               static_cast<uint8_t>(formatted[offset + 1]) << 8);
}

std::optional<uint32_t> SmbiosStructure::DWord(size_t offset) const {
  if (offset + 4 > formatted.size()) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Each byte goes through uint8_t first, so one of 0x80 or more is not sign-extended over the
    // others. The bytes 78 56 34 12 give 0x12345678.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(formatted[offset + i])) << (8 * i);
  }
  return value;
}

std::string SmbiosStructure::String(size_t offset) const {
  std::optional<uint8_t> number = Byte(offset);
  // A string field holds a number counted from 1 into the structure's string set; 0 means no
  // string.
  if (!number || *number == 0 || *number > strings.size()) return {};
  return std::string(common::Trim(strings[*number - 1]));
}

std::vector<SmbiosStructure> ParseSmbios(std::string_view table) {
  std::vector<SmbiosStructure> structures;
  size_t at = 0;
  while (at + kHeaderLength <= table.size()) {
    SmbiosStructure structure;
    structure.type = static_cast<uint8_t>(table[at]);
    size_t length = static_cast<uint8_t>(table[at + 1]);
    // The length includes the four header bytes. A smaller one, or one running past the table,
    // ends the walk, and the structures read so far are still returned.
    if (length < kHeaderLength || at + length > table.size()) break;
    structure.handle = static_cast<uint16_t>(static_cast<uint8_t>(table[at + 2]) |
                                             static_cast<uint8_t>(table[at + 3]) << 8);
    structure.formatted = table.substr(at, length);
    // The string set: NUL-terminated strings, ended by an empty one (two NULs when none).
    size_t strings_at = at + length;
    // The explicit length 2 is needed, as a view made from the bare literal would stop at its
    // first NUL and be empty.
    size_t end = table.find(std::string_view("\0\0", 2), strings_at);
    if (end == std::string_view::npos) break;
    std::string_view strings = table.substr(strings_at, end - strings_at);
    while (!strings.empty()) {
      size_t zero = strings.find('\0');
      structure.strings.push_back(strings.substr(0, zero));
      // The closing NULs were left out of the view, so the last string has none: "A\0B" yields
      // "A", then "B" here.
      if (zero == std::string_view::npos) break;
      strings.remove_prefix(zero + 1);
    }
    at = end + 2;
    bool last = structure.type == kEndOfTable;
    structures.push_back(std::move(structure));
    // The end-of-table structure is itself kept in the result; bytes after it are not parsed.
    if (last) break;
  }
  return structures;
}

std::optional<std::string> ReadSmbiosTable(const HostFiles& files) {
  return files.Read("sys/firmware/dmi/tables/DMI", kQoFileSmbiosTable);
}

std::optional<uint32_t> SmbiosExternalClockMHz(const std::vector<SmbiosStructure>& structures) {
  for (const SmbiosStructure& structure : structures) {
    if (structure.type != kProcessor) continue;
    std::optional<uint16_t> clock = structure.Word(0x12);
    // A processor structure that is too short for the field or states 0 is passed over for the
    // next one.
    if (clock && *clock != 0) return *clock;
  }
  return std::nullopt;
}

std::string SmbiosMemoryTypeName(uint8_t code) {
  static constexpr const char* kNames[] = {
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
  // The code is the index, so the nullptr entries must stay to hold their places: 26 gives "DDR4",
  // while 21 and codes from 37 up give an empty string.
  if (code >= sizeof kNames / sizeof kNames[0] || kNames[code] == nullptr) return {};
  return kNames[code];
}

}  // namespace qo::machine
