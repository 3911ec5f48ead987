// SPDX-License-Identifier: MIT
// The physical memory size and the short localized size texts for memory (steps of 1024) and
// disks (steps of 1000): "512 MB", "1.5 GB", "1,024.00 GB", "18.45 EB".
#include <cstdint>
#include <string>

#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/ram_description.h"
#include "memory/size_scale.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::memory;

namespace {

// One way of counting sizes: its format-key table, where megabytes end, how they are counted
// and how larger sizes are scaled.
struct SizeSystem {
  const SizeFormatKeyTable& (*format_keys)();
  uint64_t smallest_gigabyte_count;
  uint64_t (*whole_megabytes)(uint64_t bytes);
  ScaledSize (*scale)(uint64_t bytes);
};

const SizeSystem kMemorySizes = {
    &RAMFormatKeys,
    uint64_t{1} << 30,
    [](uint64_t bytes) -> uint64_t { return bytes >> 20; },
    &ScaleBinary,
};

const SizeSystem kDiskSizes = {
    &DiskFormatKeys,
    uint64_t{1000000000},
    [](uint64_t bytes) -> uint64_t { return bytes / 1000000u; },
    &ScaleDecimal,
};

StringRef CopyFormat(const SizeFormatKeyTable& keys, QoBundleRef bundle, SizeUnit unit) {
  return CopyLocalizedString(bundle, keys.Key(unit), keys.Default(unit), kStringsTable);
}

// Below a gigabyte: whole megabytes through the integer format, never locale-grouped.
StringRef CopyMegabyteText(const SizeSystem& system, const SizeFormatKeyTable& keys,
                           QoBundleRef bundle, uint64_t bytes) {
  const StringRef format = CopyFormat(keys, bundle, SizeUnit::kMB);
  if (!format) return nullptr;
  const auto megabytes = static_cast<int32_t>(system.whole_megabytes(bytes));
  return CreateStringWithFormat(format.get(), megabytes);
}

// A gigabyte and up: the scaled value in the current locale's decimal style, with the
// number of fraction digits it is shown with and the format it goes into.
struct ScaledText {
  ScaledSize size;
  int32_t digits;
  StringRef format;
};

ScaledText ScaledTextParts(const SizeSystem& system, const SizeFormatKeyTable& keys,
                           QoBundleRef bundle, uint64_t bytes) {
  const ScaledSize size = system.scale(bytes);
  return {size, FractionDigits(size.value), CopyFormat(keys, bundle, size.unit)};
}

StringRef CopyScaledText(const SizeSystem& system, const SizeFormatKeyTable& keys,
                         QoBundleRef bundle, uint64_t bytes) {
  const ScaledText text = ScaledTextParts(system, keys, bundle, bytes);
  if (!text.format) return nullptr;
  // The decimal of the single-precision value, written straight into its format.
  return Adopt(QoStringCreateWithFormatAndLocalizedDecimal(
      text.format.get(), static_cast<double>(text.size.value), text.digits, text.digits, nullptr));
}

// The scaled text of CopyScaledText appended as UTF-8 where it is written without a string;
// false (nothing appended) leaves it to the string.
bool AppendScaledTextDirectly(const SizeSystem& system, uint64_t bytes, std::string& utf8) {
  if (bytes < system.smallest_gigabyte_count) return false;
  QoBundleRef bundle = FindBundleByIdentifier();
  if (bundle == nullptr) return false;
  const ScaledText text = ScaledTextParts(system, system.format_keys(), bundle, bytes);
  if (!text.format) return false;
  constexpr size_t kLongestDirectText = 64;  // "1,024.00 GB" in any script, and more
  char buffer[kLongestDirectText];
  const size_t length =
      QoFormatAndLocalizedDecimalIntoUTF8(text.format.get(), static_cast<double>(text.size.value),
                                          text.digits, text.digits, buffer, sizeof buffer);
  if (length == 0) return false;
  utf8.append(buffer, length);
  return true;
}

QoStringRef CopySizeDescription(const SizeSystem& system, uint64_t bytes) {
  return Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const SizeFormatKeyTable& keys = system.format_keys();
    QoBundleRef bundle = FindBundleByIdentifier();
    // Without the registered bundle the text is the main table's name, a constant the
    // caller's release leaves intact.
    if (bundle == nullptr) return kStringsTable;
    StringRef text = bytes < system.smallest_gigabyte_count
                         ? CopyMegabyteText(system, keys, bundle, bytes)
                         : CopyScaledText(system, keys, bundle, bytes);
    return text.release();
  });
}

}  // namespace

namespace qvn::memory {

bool AppendRAMDescription(uint64_t bytes, std::string& utf8) {
  return Guarded<bool>(false, [&] {
    if (AppendScaledTextDirectly(kMemorySizes, bytes, utf8)) return true;
    const StringRef text = Adopt(QVN_CopyRAMDescription(bytes));
    if (!text) return false;
    utf8.append(QoStringGetUTF8(text.get()), QoStringGetUTF8Length(text.get()));
    return true;
  });
}

}  // namespace qvn::memory

extern "C" QVN_EXPORT uint64_t QVN_PhysicalMemorySize(void) {
  return Guarded<uint64_t>(0, [] { return HardwareNumber<uint64_t>(kQoHardwareMemorySize); });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyRAMDescription(uint64_t bytes) {
  return CopySizeDescription(kMemorySizes, bytes);
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyDiskSizeDescription(uint64_t bytes) {
  return CopySizeDescription(kDiskSizes, bytes);
}
