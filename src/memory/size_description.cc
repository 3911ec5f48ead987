// The physical memory size and the short localized size texts for memory (steps of 1024) and
// disks (steps of 1000): "512 MB", "1.5 GB", "1,024.00 GB", "18.45 EB".
#include <array>
#include <cstdint>

#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "memory/size_scale.h"
#include "quorvane.h"

namespace {

using qvn::FormatKey;
using qvn::StringRef;
using qvn::size::ScaledSize;
using qvn::size::Unit;

// One way of counting sizes: where megabytes end, how they are counted, how larger sizes are
// scaled, and the format keys with their defaults for MB, GB, TB, PB and EB in that order.
struct SizeSystem {
  void (*fill_format_keys)();
  uint64_t smallest_gigabyte_count;
  uint64_t (*whole_megabytes)(uint64_t bytes);
  ScaledSize (*scale)(uint64_t bytes);
  std::array<const FormatKey*, 5> keys;
  std::array<const FormatKey*, 5> defaults;
};

const SizeSystem kMemorySizes = {
    &qvn::size::FillRAMFormatKeyTable,
    uint64_t{1} << 30,
    [](uint64_t bytes) -> uint64_t { return bytes >> 20; },
    &qvn::size::ScaleBinary,
    {&qvn::size::kRAMInMBFormatKey, &qvn::size::kRAMInGBFormatKey,
     &qvn::size::kRAMInTBFormatKey, &qvn::size::kRAMInPBFormatKey,
     &qvn::size::kRAMInEBFormatKey},
    {&qvn::size::kDefaultRAMInMBFormat, &qvn::size::kDefaultRAMInGBFormat,
     &qvn::size::kDefaultRAMInTBFormat, &qvn::size::kDefaultRAMInPBFormat,
     &qvn::size::kDefaultRAMInEBFormat},
};

const SizeSystem kDiskSizes = {
    &qvn::size::FillDiskFormatKeyTable,
    uint64_t{1000000000},
    [](uint64_t bytes) -> uint64_t { return bytes / 1000000u; },
    &qvn::size::ScaleDecimal,
    {&qvn::size::kDecimalMBFormatKey, &qvn::size::kDecimalGBFormatKey,
     &qvn::size::kDecimalTBFormatKey, &qvn::size::kDecimalPBFormatKey,
     &qvn::size::kDecimalEBFormatKey},
    {&qvn::size::kDefaultDecimalMBFormat, &qvn::size::kDefaultDecimalGBFormat,
     &qvn::size::kDefaultDecimalTBFormat, &qvn::size::kDefaultDecimalPBFormat,
     &qvn::size::kDefaultDecimalEBFormat},
};

constexpr size_t kMegabyteSlot = 0;

size_t SlotOf(Unit unit) { return static_cast<size_t>(unit) + 1; }

StringRef CopyFormat(const SizeSystem& system, QoBundleRef bundle, size_t slot) {
  return qvn::CopyLocalizedString(bundle, system.keys[slot]->get(),
                                  system.defaults[slot]->get(), qvn::size::kStringsTable.get());
}

// Below a gigabyte: whole megabytes through the integer format, never locale-grouped.
StringRef CopyMegabyteText(const SizeSystem& system, QoBundleRef bundle, uint64_t bytes) {
  const StringRef format = CopyFormat(system, bundle, kMegabyteSlot);
  if (!format) return nullptr;
  const auto megabytes = static_cast<int32_t>(system.whole_megabytes(bytes));
  return qvn::CreateStringWithFormat(format.get(), megabytes);
}

// A gigabyte and up: the scaled value in the current locale's decimal style.
StringRef CopyScaledText(const SizeSystem& system, QoBundleRef bundle, uint64_t bytes) {
  const ScaledSize size = system.scale(bytes);
  const int32_t digits = qvn::size::FractionDigits(size.value);
  const StringRef format = CopyFormat(system, bundle, SlotOf(size.unit));
  if (!format) return nullptr;
  const StringRef number =
      qvn::Adopt(QoFormatLocalizedDecimalFloat(size.value, digits, digits, nullptr));
  if (!number) return nullptr;
  return qvn::CreateStringWithFormat(format.get(), number);
}

QoStringRef CopySizeDescription(const SizeSystem& system, uint64_t bytes) {
  return qvn::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    system.fill_format_keys();
    QoBundleRef bundle = qvn::FindBundleByIdentifier();
    // Without the registered bundle the text is the main table's name, a constant the
    // caller's release leaves intact.
    if (bundle == nullptr) return qvn::size::kStringsTable.get();
    StringRef text = bytes < system.smallest_gigabyte_count
                         ? CopyMegabyteText(system, bundle, bytes)
                         : CopyScaledText(system, bundle, bytes);
    return text.release();
  });
}

}  // namespace

extern "C" QVN_EXPORT uint64_t QVN_PhysicalMemorySize(void) {
  constexpr int kHardware = 6;
  constexpr int kMemorySize = 24;
  uint64_t bytes = 0;
  if (!qvn::Sysctl(kHardware, kMemorySize, &bytes, sizeof bytes)) return 0;
  return bytes;
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyRAMDescription(uint64_t bytes) {
  return CopySizeDescription(kMemorySizes, bytes);
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyDiskSizeDescription(uint64_t bytes) {
  return CopySizeDescription(kDiskSizes, bytes);
}
