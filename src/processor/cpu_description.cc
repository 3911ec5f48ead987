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

namespace qvn {

QoStringRef ProcessorsTableName() { return QVN_STR("Processors"); }

StringRef CopyTranslatedCPUKind(QoBundleRef bundle, QoStringRef kind) {
  return CopyLocalizedString(bundle, kind, kind, ProcessorsTableName());
}

namespace {

StringRef CopyMainTableString(QoBundleRef bundle, const FormatKey& key, const FormatKey& fallback) {
  return CopyLocalizedString(bundle, key.get(), fallback.get(), cpu::kStringsTable.get());
}

bool StatesSpeed(QoStringRef kind) {
  return QoStringFind(kind, cpu::kHzSearchString.get(), kQoCompareCaseInsensitive).location >= 0;
}

// Speed text and kind joined by the localized speed-and-kind format. A translated format that
// cannot be expanded with these two strings falls back to the default format; a speed text
// that cannot be made leaves the kind alone.
StringRef CopySpeedAndKind(QoBundleRef bundle, uint32_t hz, QoStringRef kind) {
  if (StatesSpeed(kind)) return Retain(kind);
  StringRef speed = CopySpeedDescription(bundle, hz, false, false);
  if (!speed) return Retain(kind);
  StringRef format = CopyMainTableString(bundle, cpu::CPUInfoSpeedAndTypeFormatKey,
                                         cpu::kDefaultSpeedAndTypeFormat);
  if (format) {
    if (StringRef text = CreateStringWithFormat(format.get(), speed, kind)) return text;
  }
  if (StringRef text = CreateStringWithFormat(cpu::kDefaultSpeedAndTypeFormat.get(), speed, kind))
    return text;
  return Retain(kind);
}

// The N-count format with the count first and the text second; empty when it cannot be made.
StringRef CopyWithNCountFormat(QoBundleRef bundle, int32_t count, QoStringRef text) {
  StringRef format =
      CopyMainTableString(bundle, cpu::CPUInfoNxCPUFormatKey, cpu::kDefaultNxCPUFormat);
  if (!format) return {};
  return CreateStringWithFormat(format.get(), count, text);
}

// The count's own format for 1 to 4, the N-count format for 5 and more or when the count's
// own format cannot be expanded, and the text alone for a count below 1 or when no format
// can be expanded.
StringRef CopyWithCount(QoBundleRef bundle, int32_t count, StringRef text) {
  struct CountFormat {
    const FormatKey& key;
    const FormatKey& fallback;
  };
  const CountFormat countFormats[] = {
      {cpu::CPUInfo1xCPUFormatKey, cpu::kDefault1xCPUFormat},
      {cpu::CPUInfo2xCPUFormatKey, cpu::kDefault2xCPUFormat},
      {cpu::CPUInfo3xCPUFormatKey, cpu::kDefault3xCPUFormat},
      {cpu::CPUInfo4xCPUFormatKey, cpu::kDefault4xCPUFormat},
  };
  if (count < 1) return text;
  if (count <= 4) {
    const CountFormat& own = countFormats[count - 1];
    StringRef format = CopyMainTableString(bundle, own.key, own.fallback);
    if (format) {
      if (StringRef result = CreateStringWithFormat(format.get(), text)) return result;
    }
  }
  if (StringRef result = CopyWithNCountFormat(bundle, count, text.get())) return result;
  return text;
}

}  // namespace
}  // namespace qvn

using namespace qvn;

extern "C" QVN_EXPORT QoStringRef QVN_CopyCPUDescription(int32_t count, uint32_t hz,
                                                         QoStringRef kind) {
  return Guarded<QoStringRef>(nullptr, [=]() -> QoStringRef {
    cpu::FillCPUFormatKeyTable();
    QoBundleRef bundle = GetQVNBundleRef();
    // Without the bundle the answer is the main table's name, a constant the caller may release.
    if (bundle == nullptr) return cpu::kStringsTable.get();
    StringRef unknownKind;
    QoStringRef shown = kind;
    if (shown == nullptr) {
      unknownKind = CopyMainTableString(bundle, cpu::CPUInfoUnknownCPUKindKey,
                                        cpu::kDefaultUnknownCPUKind);
      shown = unknownKind ? unknownKind.get() : cpu::kDefaultUnknownCPUKind.get();
    }
    return CopyWithCount(bundle, count, CopySpeedAndKind(bundle, hz, shown)).release();
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentCPUDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const auto count = static_cast<int32_t>(QVN_NumberOfCPUs());
    const uint32_t hz = QVN_CPUSpeedInHz();
    StringRef kind = CopyCPUKind(false);
    QoBundleRef bundle = GetQVNBundleRef();
    StringRef translated;
    if (kind && bundle != nullptr) translated = CopyTranslatedCPUKind(bundle, kind.get());
    QoStringRef shown = translated ? translated.get() : kind.get();
    if (shown == nullptr) {
      cpu::FillCPUFormatKeyTable();
      shown = cpu::kDefaultUnknownCPUKind.get();
    }
    return QVN_CopyCPUDescription(count, hz, shown);
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_GetCurrentCPUDescriptionWithFormat(uint32_t format) {
  return Guarded<QoStringRef>(nullptr, [format]() mutable -> QoStringRef {
    constexpr uint32_t kTechnicalNameFlag = 0x10000;
    QoBundleRef bundle = GetQVNBundleRef();
    cpu::FillCPUFormatKeyTable();
    const bool technical = (format & kTechnicalNameFlag) != 0;
    format &= ~kTechnicalNameFlag;
    StringRef kind = CopyCPUKind(technical);
    if (kind && bundle != nullptr) kind = CopyTranslatedCPUKind(bundle, kind.get());
    if (!kind && bundle != nullptr) {
      kind = CopyMainTableString(bundle, cpu::CPUInfoUnknownCPUKindKey, cpu::kDefaultUnknownCPUKind);
    }
    // Not owned by the caller: the kind is parked in the calling thread's pool (a constant
    // needs no parking).
    QoStringRef shown = kind ? static_cast<QoStringRef>(QoDeferRelease(kind.release()))
                             : cpu::kDefaultUnknownCPUKind.get();
    if (format == 0) return shown;
    const uint32_t hz = QVN_CPUSpeedInHz();
    const auto count = format == 2 ? static_cast<int32_t>(QVN_NumberOfCPUs()) : int32_t{1};
    return static_cast<QoStringRef>(QoDeferRelease(QVN_CopyCPUDescription(count, hz, shown)));
  });
}
