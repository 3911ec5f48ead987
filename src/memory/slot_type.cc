// SPDX-License-Identifier: MIT
// The memory line with the module type: the line with the module speed, a blank and one entry
// of the device tree's "dimm-types" ("8 GB 1600 MHz DDR3"). Which entry is chosen by the first
// populated bank of "reg" or else by the first slot name; without a type the line unchanged.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/export.h"
#include "frame/list_properties.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/ram_description.h"
#include "qo/fact_keys.hpp"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::memory;

namespace {

constexpr size_t kSlotNamesHeaderBytes = 4;
constexpr size_t kLayoutArchitectureBytes = 4;
constexpr size_t kBankRecordBytes = 8;

using Name = std::span<const uint8_t>;

// The properties of the memory entry the line and its type are read from, in one pass.
enum MemoryProperty : size_t { kDimmSpeeds, kSlotNames, kDimmTypes, kReg, kLayout, kCount };
constexpr std::array<std::string_view, kCount> kMemoryPropertyKeys = {
    "dimm-speeds", "slot-names", "dimm-types", "reg", "ram-layout-architecture"};
using MemoryProperties = std::array<ByteProperty, kCount>;

struct MemoryTypes {
  std::optional<NameList> slots;  // slot names, when readable
  std::optional<NameList> types;  // type names with the empty entry after the last zero
  size_t type_count = 0;          // the entries before that empty last one
};

MemoryTypes ReadMemoryTypes(const MemoryProperties& properties) {
  MemoryTypes read;
  const ByteProperty& slot_names = properties[kSlotNames];
  if (slot_names.found && slot_names.bytes.size() >= kSlotNamesHeaderBytes) {
    read.slots = NameList::Of(slot_names.bytes.subspan(kSlotNamesHeaderBytes));
  }
  const ByteProperty& dimm_types = properties[kDimmTypes];
  if (dimm_types.found) read.types = NameList::Of(dimm_types.bytes);
  if (read.types) read.type_count = read.types->Count() - 1;
  return read;
}

// A nonzero first four bytes of "ram-layout-architecture" mean the banks of "reg" say
// nothing about which type is fitted.
bool BanksTellType(const MemoryProperties& properties) {
  const ByteProperty& layout = properties[kLayout];
  if (!layout.found || layout.bytes.size() < kLayoutArchitectureBytes) return true;
  for (size_t at = 0; at < kLayoutArchitectureBytes; ++at) {
    if (layout.bytes[at] != 0) return false;
  }
  return true;
}

// The position of the first whole 8-byte record of "reg" with a nonzero byte.
std::optional<size_t> FirstPopulatedBank(std::span<const uint8_t> reg) {
  const size_t records = reg.size() / kBankRecordBytes;
  for (size_t bank = 0; bank < records; ++bank) {
    for (const uint8_t byte : reg.subspan(bank * kBankRecordBytes, kBankRecordBytes)) {
      if (byte != 0) return bank;
    }
  }
  return std::nullopt;
}

bool FirstSlotIsBuiltIn(const MemoryTypes& read) {
  if (!read.slots) return false;
  constexpr std::string_view kBuiltIn = "BUILT-IN";
  const Name first = *read.slots->At(0);
  return first.size() >= kBuiltIn.size() &&
         std::equal(kBuiltIn.begin(), kBuiltIn.end(), first.end() - kBuiltIn.size());
}

// The type by slot names: the first non-empty counted type, from position 1 when the first
// slot is built in (its type comes first and is not the modules'), else from 0; the last
// searched entry when all are empty. A built-in first slot with a single type shows that
// type: it is the only one the machine states, and a reader wants to see it.
std::optional<Name> TypeBySlotNames(const MemoryTypes& read) {
  if (read.type_count == 0) return std::nullopt;
  const bool built_in = FirstSlotIsBuiltIn(read);
  if (built_in && read.type_count == 1) return read.types->At(0);
  const size_t first = built_in ? 1 : 0;
  std::optional<Name> chosen;
  read.types->Visit([&](size_t index, Name type) {
    if (index < first) return false;
    chosen = type;
    return !type.empty() || index + 1 == read.type_count;
  });
  return chosen;
}

std::optional<Name> FittedType(const MemoryProperties& properties) {
  const MemoryTypes read = ReadMemoryTypes(properties);
  const ByteProperty& reg = properties[kReg];
  if (reg.found && BanksTellType(properties)) {
    if (const std::optional<size_t> bank = FirstPopulatedBank(reg.bytes)) {
      // Any entry at the bank's position, the empty last one included.
      if (!read.types) return std::nullopt;
      return read.types->At(*bank);
    }
  }
  return TypeBySlotNames(read);
}

// Appends a blank and the fitted type, when the properties state one (the bytes of a name
// list are valid UTF-8, and so is every entry, split at zero bytes).
void AppendTypeName(const MemoryProperties& properties, std::string& line) {
  const std::optional<Name> type = FittedType(properties);
  if (!type) return;
  line += ' ';
  line.append(reinterpret_cast<const char*>(type->data()), type->size());
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescriptionWithType(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    // One read of the memory entry gives the line and the type.
    const Ref<QoDictionaryRef> entry = RegistryCopyProperties(qo::facts::kMemoryEntry);
    std::optional<std::string> line;
    if (entry) {
      const MemoryProperties properties = GetByteProperties(entry.get(), kMemoryPropertyKeys);
      line = MemoryLineText(&properties[kDimmSpeeds]);
      // Without the line there is nothing to add a type to.
      if (!line) return nullptr;
      AppendTypeName(properties, *line);
    } else {
      line = MemoryLineText(nullptr);
      if (!line) return nullptr;
    }
    return CreateLineString(*line).release();
  });
}
