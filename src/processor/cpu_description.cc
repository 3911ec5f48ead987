// SPDX-License-Identifier: MIT
// The one-line processor description: clock speed, processor kind and processor count, for
// values the caller gives and for the current machine.
#include "processor/cpu_description.h"

#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/text.h"
#include "processor/cpu_kind.h"
#include "processor/speed_description.h"
#include "quorvane.h"

namespace qvn::processor {

using namespace frame;

QoStringRef ProcessorsTableName() { return QVN_STR("Processors"); }

StringRef CopyTranslatedCPUKind(QoBundleRef bundle, QoStringRef kind) {
  return CopyLocalizedString(bundle, kind, kind, ProcessorsTableName());
}

namespace {

StringRef CopyMainTableString(QoBundleRef bundle, QoStringRef key, QoStringRef fallback) {
  return CopyLocalizedString(bundle, key, fallback, kStringsTable);
}

StringRef CopyUnknownKind(QoBundleRef bundle) {
  const CPUFormatKeyTable& keys = CPUFormatKeys();
  return CopyMainTableString(bundle, keys.CPUInfoUnknownCPUKindKey, keys.kDefaultUnknownCPUKind);
}

bool StatesSpeed(QoStringRef kind) {
  return QoStringFind(kind, CPUFormatKeys().kHzSearchString, kQoCompareCaseInsensitive).location >=
         0;
}

// Speed text and kind joined by the localized speed-and-kind format. A translated format that
// cannot be expanded with these two strings falls back to the default format; a speed text
// that cannot be made leaves the kind alone.
StringRef CopySpeedAndKind(QoBundleRef bundle, uint64_t hz, QoStringRef kind) {
  if (StatesSpeed(kind)) return Retain(kind);
  StringRef speed = CopyWideSpeedDescription(bundle, hz, false, false);
  if (!speed) return Retain(kind);
  const CPUFormatKeyTable& keys = CPUFormatKeys();
  StringRef format = CopyMainTableString(bundle, keys.CPUInfoSpeedAndTypeFormatKey,
                                         keys.kDefaultSpeedAndTypeFormat);
  if (format) {
    if (StringRef text = CreateStringWithFormat(format.get(), speed, kind)) return text;
  }
  if (StringRef text = CreateStringWithFormat(keys.kDefaultSpeedAndTypeFormat, speed, kind)) {
    return text;
  }
  return Retain(kind);
}

// The N-count format with the count first and the text second; empty when it cannot be made.
StringRef CopyWithNCountFormat(QoBundleRef bundle, int32_t count, QoStringRef text) {
  const CPUFormatKeyTable& keys = CPUFormatKeys();
  StringRef format =
      CopyMainTableString(bundle, keys.CPUInfoNxCPUFormatKey, keys.kDefaultNxCPUFormat);
  if (!format) return {};
  return CreateStringWithFormat(format.get(), count, text);
}

// The count's own format for 1 to 4, the N-count format for 5 and more or when the count's
// own format cannot be expanded, and the text alone for a count below 1 or when no format
// can be expanded.
StringRef CopyWithCount(QoBundleRef bundle, int32_t count, StringRef text) {
  if (count < 1) return text;
  if (count <= 4) {
    const CPUFormatKeyTable& keys = CPUFormatKeys();
    const QoStringRef count_keys[] = {keys.CPUInfo1xCPUFormatKey, keys.CPUInfo2xCPUFormatKey,
                                      keys.CPUInfo3xCPUFormatKey, keys.CPUInfo4xCPUFormatKey};
    const QoStringRef count_defaults[] = {keys.kDefault1xCPUFormat, keys.kDefault2xCPUFormat,
                                          keys.kDefault3xCPUFormat, keys.kDefault4xCPUFormat};
    StringRef format =
        CopyMainTableString(bundle, count_keys[count - 1], count_defaults[count - 1]);
    if (format) {
      if (StringRef result = CreateStringWithFormat(format.get(), text)) return result;
    }
  }
  if (StringRef result = CopyWithNCountFormat(bundle, count, text.get())) return result;
  return text;
}

// The kind of the current processor: the kind table's row, else the processor's own name
// (`own_name` set), else empty.
StringRef CopyCurrentKind(bool technical, bool* own_name) {
  *own_name = false;
  if (StringRef kind = CopyCPUKindUsingRegistryEntry(technical)) return kind;
  StringRef name = CopyProcessorName();
  *own_name = static_cast<bool>(name);
  return name;
}

// The description of a processor the machine names itself ("IBM z196"): with its full rated
// clock, which may lie past 32 bits, and without a speed where no clock is known ("3 x IBM
// z196", never "0 MHz"). The kind table's processors are described as QVN_CopyCPUDescription
// describes them.
StringRef CopyOwnNameDescription(QoBundleRef bundle, int32_t count, QoStringRef kind) {
  if (bundle == nullptr) return Adopt(kStringsTable);
  const uint64_t hz = WideCPUSpeedInHz();
  StringRef text = hz == 0 ? Retain(kind) : CopySpeedAndKind(bundle, hz, kind);
  return CopyWithCount(bundle, count, std::move(text));
}

}  // namespace
}  // namespace qvn::processor

using namespace qvn::frame;
using namespace qvn::processor;

extern "C" QVN_EXPORT QoStringRef QVN_CopyCPUDescription(int32_t count, uint32_t hz,
                                                         QoStringRef kind) {
  return Guarded<QoStringRef>(nullptr, [=]() -> QoStringRef {
    const CPUFormatKeyTable& keys = CPUFormatKeys();
    QoBundleRef bundle = GetQVNBundleRef();
    // Without the bundle the answer is the main table's name, a constant the caller may release.
    if (bundle == nullptr) return kStringsTable;
    StringRef unknown_kind;
    QoStringRef shown = kind;
    if (shown == nullptr) {
      unknown_kind = CopyUnknownKind(bundle);
      shown = unknown_kind ? unknown_kind.get() : keys.kDefaultUnknownCPUKind;
    }
    return CopyWithCount(bundle, count, CopySpeedAndKind(bundle, hz, shown)).release();
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentCPUDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const auto count = static_cast<int32_t>(QVN_NumberOfCPUs());
    bool own_name = false;
    StringRef kind = CopyCurrentKind(false, &own_name);
    QoBundleRef bundle = GetQVNBundleRef();
    StringRef translated;
    if (kind && bundle != nullptr) translated = CopyTranslatedCPUKind(bundle, kind.get());
    QoStringRef shown = translated ? translated.get() : kind.get();
    if (own_name) return CopyOwnNameDescription(bundle, count, shown).release();
    if (shown == nullptr) shown = CPUFormatKeys().kDefaultUnknownCPUKind;
    return QVN_CopyCPUDescription(count, QVN_CPUSpeedInHz(), shown);
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_GetCurrentCPUDescriptionWithFormat(uint32_t format) {
  return Guarded<QoStringRef>(nullptr, [format]() mutable -> QoStringRef {
    constexpr uint32_t kTechnicalNameFlag = 0x10000;
    QoBundleRef bundle = GetQVNBundleRef();
    const CPUFormatKeyTable& keys = CPUFormatKeys();
    const bool technical = (format & kTechnicalNameFlag) != 0;
    format &= ~kTechnicalNameFlag;
    bool own_name = false;
    StringRef kind = CopyCurrentKind(technical, &own_name);
    if (kind && bundle != nullptr) kind = CopyTranslatedCPUKind(bundle, kind.get());
    if (!kind && bundle != nullptr) kind = CopyUnknownKind(bundle);
    // Not owned by the caller: the kind is parked in the calling thread's pool (a constant
    // needs no parking).
    QoStringRef shown = kind ? DeferRelease(std::move(kind)) : keys.kDefaultUnknownCPUKind;
    if (format == 0) return shown;
    const auto count = format == 2 ? static_cast<int32_t>(QVN_NumberOfCPUs()) : int32_t{1};
    if (own_name) return DeferRelease(CopyOwnNameDescription(bundle, count, shown));
    return DeferRelease(Adopt(QVN_CopyCPUDescription(count, QVN_CPUSpeedInHz(), shown)));
  });
}
