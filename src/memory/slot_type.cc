// SPDX-License-Identifier: MIT
// The memory line with the module type: the line with the module speed, a blank and one entry
// of the device tree's "dimm-types" ("8 GB 1600 MHz DDR3"). Which entry is chosen by the first
// populated bank of "reg" or else by the first slot name; without a type the line unchanged.
#include <cstdint>
#include <optional>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/memory_entry.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::memory;

namespace {

constexpr size_t kSlotNamesHeaderBytes = 4;
constexpr size_t kLayoutArchitectureBytes = 4;
constexpr size_t kBankRecordBytes = 8;

struct MemoryTypes {
  Ref<QoArrayRef> slots;  // slot names, or empty
  Ref<QoArrayRef> types;  // type names with the empty entry after the last zero, or empty
  size_t type_count = 0;  // the entries before that empty last one
};

MemoryTypes ReadMemoryTypes(QoDictionaryRef properties) {
  MemoryTypes read;
  const ByteProperty slot_names = GetByteProperty(properties, QVN_STR("slot-names"));
  if (slot_names.found && slot_names.bytes.size() >= kSlotNamesHeaderBytes) {
    read.slots = CreateNameList(slot_names.bytes.subspan(kSlotNamesHeaderBytes));
  }
  const ByteProperty dimm_types = GetByteProperty(properties, QVN_STR("dimm-types"));
  if (dimm_types.found) read.types = CreateNameList(dimm_types.bytes);
  if (read.types) {
    const size_t entries = QoArrayGetCount(read.types.get());
    read.type_count = entries > 0 ? entries - 1 : 0;
  }
  return read;
}

StringRef CreateSuffix(QoStringRef type) {
  if (type == nullptr) return nullptr;
  return CreateStringWithFormat(QVN_STR(" %@"), type);
}

// A nonzero first four bytes of "ram-layout-architecture" mean the banks of "reg" say
// nothing about which type is fitted.
bool BanksTellType(QoDictionaryRef properties) {
  const ByteProperty layout = GetByteProperty(properties, QVN_STR("ram-layout-architecture"));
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
  if (!read.slots || QoArrayGetCount(read.slots.get()) == 0) return false;
  QoStringRef first = QoArrayGetValueAtIndex(read.slots.get(), 0);
  return QoStringHasSuffix(first, QVN_STR("BUILT-IN"));
}

// The type by slot names: the first non-empty counted type, from position 1 when the first
// slot is built in (its type comes first and is not the modules'), else from 0; the last
// searched entry when all are empty. A built-in first slot with a single type shows that
// type: it is the only one the machine states, and a reader wants to see it.
StringRef CreateSuffixBySlotNames(const MemoryTypes& read) {
  if (read.type_count == 0) return nullptr;
  const bool built_in = FirstSlotIsBuiltIn(read);
  QoArrayRef types = read.types.get();
  if (built_in && read.type_count == 1) return CreateSuffix(QoArrayGetValueAtIndex(types, 0));
  const size_t first = built_in ? 1 : 0;
  for (size_t index = first; index < read.type_count; ++index) {
    QoStringRef type = QoArrayGetValueAtIndex(types, index);
    if (type != nullptr && QoStringGetLength(type) > 0) return CreateSuffix(type);
  }
  return CreateSuffix(QoArrayGetValueAtIndex(types, read.type_count - 1));
}

StringRef CreateTypeSuffix() {
  const Ref<QoDictionaryRef> properties = RegistryCopyProperties(kMemoryEntryPath);
  if (!properties) return nullptr;
  const MemoryTypes read = ReadMemoryTypes(properties.get());
  const ByteProperty reg = GetByteProperty(properties.get(), QVN_STR("reg"));
  if (reg.found && BanksTellType(properties.get())) {
    if (const std::optional<size_t> bank = FirstPopulatedBank(reg.bytes)) {
      // Any entry at the bank's position, the empty last one included.
      if (!read.types) return nullptr;
      return CreateSuffix(QoArrayGetValueAtIndex(read.types.get(), *bank));
    }
  }
  return CreateSuffixBySlotNames(read);
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescriptionWithType(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    StringRef description = Adopt(QVN_CopyCurrentRAMDescription());
    // Without the line there is nothing to add a type to.
    if (!description) return nullptr;
    const StringRef suffix = CreateTypeSuffix();
    QoStringRef shown_suffix = suffix ? suffix.get() : QoStringGetEmpty();
    StringRef line = CreateStringWithFormat(QVN_STR("%@%@"), description, shown_suffix);
    return line ? line.release() : description.release();
  });
}
