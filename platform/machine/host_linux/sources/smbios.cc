// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/smbios.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/file.h"
#include "common/text.h"

namespace qo::machine {
namespace {

constexpr uint8_t kEndOfTable = 127;
constexpr uint8_t kInactive = 126;
constexpr uint8_t kLastDefinedType = 46;
constexpr uint8_t kProcessor = 4;
constexpr size_t kHeaderLength = 4;

// The system record's UUID (offset 8, 16 bytes) as the kernel writes it: the first three
// fields stored little-endian, as SMBIOS has them since version 2.6.
std::optional<std::string> UUIDText(const SmbiosStructure& system) {
  if (system.formatted.size() < 0x08 + 16) return std::nullopt;
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string text;
  char pair[3];
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(pair, sizeof pair, "%02x",
                  static_cast<uint8_t>(system.formatted[0x08 + kOrder[i]]));
    text += pair;
  }
  return text;
}

// The text the kernel writes for `file`'s field of `record`; nullopt when the record leaves
// it empty or is too short to hold it.
std::optional<std::string> FieldText(const SmbiosStructure& record, const FirmwareFile& file) {
  switch (file.form) {
    case SmbiosForm::kString: {
      std::string text = record.String(file.offset);
      if (text.empty()) return std::nullopt;
      return text;
    }
    case SmbiosForm::kUUID: return UUIDText(record);
    case SmbiosForm::kChassisType: {
      std::optional<uint8_t> chassis = record.Byte(file.offset);
      if (!chassis) return std::nullopt;
      return std::to_string(*chassis & 0x7F);
    }
    case SmbiosForm::kNone: break;
  }
  return std::nullopt;
}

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
    value |= static_cast<uint32_t>(static_cast<uint8_t>(formatted[offset + i])) << (8 * i);
  }
  return value;
}

std::string SmbiosStructure::String(size_t offset) const {
  std::optional<uint8_t> number = Byte(offset);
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
    if (length < kHeaderLength || at + length > table.size()) break;
    structure.handle = static_cast<uint16_t>(static_cast<uint8_t>(table[at + 2]) |
                                             static_cast<uint8_t>(table[at + 3]) << 8);
    structure.formatted = table.substr(at, length);
    // The string set: NUL-terminated strings, ended by an empty one (two NULs when none).
    size_t strings_at = at + length;
    size_t end = table.find(std::string_view("\0\0", 2), strings_at);
    if (end == std::string_view::npos) break;
    std::string_view strings = table.substr(strings_at, end - strings_at);
    while (!strings.empty()) {
      size_t zero = strings.find('\0');
      structure.strings.push_back(strings.substr(0, zero));
      if (zero == std::string_view::npos) break;
      strings.remove_prefix(zero + 1);
    }
    at = end + 2;
    bool last = structure.type == kEndOfTable;
    structures.push_back(std::move(structure));
    if (last) break;
  }
  return structures;
}

const std::optional<std::string>& ReadSmbiosTable(const HostFiles& files) {
  return files.SmbiosTable();
}

bool IsBareTable(std::string_view table) {
  std::vector<SmbiosStructure> structures = ParseSmbios(table);
  // Types 0-46 are defined, 126 marks an inactive structure, 128 and up are the maker's own;
  // anything else means the bytes are not a table (a file starting with some other header).
  auto known = [](const SmbiosStructure& structure) {
    return structure.type <= kLastDefinedType || structure.type >= kInactive;
  };
  return !structures.empty() && structures.back().type == kEndOfTable &&
         std::all_of(structures.begin(), structures.end(), known);
}

std::optional<std::string> SmbiosTableFromDump(std::string_view dump) {
  auto little_endian = [&](size_t offset, size_t width) -> std::optional<uint64_t> {
    if (offset + width > dump.size()) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
      value |= uint64_t{static_cast<uint8_t>(dump[offset + i])} << (8 * i);
    }
    return value;
  };
  // Where each entry point keeps the table's length (for SMBIOS 3, its maximum size) and address.
  std::optional<uint64_t> length, address;
  if (dump.substr(0, 5) == "_SM3_") {
    length = little_endian(0x0C, 4);
    address = little_endian(0x10, 8);
  } else if (dump.substr(0, 4) == "_SM_" && dump.size() > 0x10 && dump.substr(0x10, 5) == "_DMI_") {
    length = little_endian(0x16, 2);
    address = little_endian(0x18, 4);
  } else if (dump.substr(0, 5) == "_DMI_") {
    length = little_endian(0x06, 2);
    address = little_endian(0x08, 4);
  } else if (IsBareTable(dump)) {
    // No entry point: the bare table, as the kernel shows it in sys/firmware/dmi/tables/DMI.
    return std::string(dump);
  }
  if (!length || !address || *address >= dump.size()) return std::nullopt;
  // A table shorter than its stated size (a dump cut after the end-of-table record) is kept.
  return std::string(dump.substr(*address, *length));
}

std::map<std::string, std::string, std::less<>> DmiTextsOfTable(
    std::string_view table, std::span<const FirmwareFile> files) {
  std::map<std::string, std::string, std::less<>> texts;
  for (const SmbiosStructure& structure : ParseSmbios(table)) {
    for (const FirmwareFile& file : files) {
      std::string_view name = file.DmiName();
      if (name.empty() || structure.type != file.record_type || texts.count(name) != 0) continue;
      if (std::optional<std::string> text = FieldText(structure, file)) {
        texts.emplace(name, std::move(*text));
      }
    }
  }
  return texts;
}

std::optional<uint32_t> SmbiosExternalClockMHz(const std::vector<SmbiosStructure>& structures) {
  for (const SmbiosStructure& structure : structures) {
    if (structure.type != kProcessor) continue;
    std::optional<uint16_t> clock = structure.Word(0x12);
    if (clock && *clock != 0) return *clock;
  }
  return std::nullopt;
}

std::optional<std::string> ReadSmbiosDumpFile(const char* path, std::string* problem) {
  int error_number = 0;
  std::optional<std::string> dump = common::ReadFile(path, kQoFileSmbiosTable, &error_number);
  if (!dump) {
    *problem = std::string(path) + ": cannot read: " + std::strerror(error_number);
    return std::nullopt;
  }
  std::optional<std::string> table = SmbiosTableFromDump(*dump);
  if (!table || ParseSmbios(*table).empty()) {
    *problem = std::string(path) + ": not an SMBIOS table dump (as dmidecode --dump-bin writes)";
    return std::nullopt;
  }
  return table;
}

}  // namespace qo::machine
