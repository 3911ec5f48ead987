// The bus-speed exports: the bus frequency and its text.
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "processor/speed_description.h"
#include "quorvane.h"

using namespace qvn;

extern "C" QVN_EXPORT uint32_t QVN_BusSpeedInHz(void) {
  return Guarded<uint32_t>(0, [] {
    uint32_t hz = 0;
    if (!Sysctl(6, 14, &hz, sizeof hz)) return uint32_t{0};
    return hz;
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyBusSpeedDescription(uint32_t hz) {
  return Guarded<QoStringRef>(nullptr, [hz]() -> QoStringRef {
    cpu::FillCPUFormatKeyTable();
    QoBundleRef bundle = GetQVNBundleRef();
    // Without the bundle the answer is the main table's name, a constant the caller may release.
    if (bundle == nullptr) return cpu::kStringsTable.get();
    if (StringRef text = CopySpeedDescription(bundle, hz, true, true)) return text.release();
    return CopyLocalizedString(bundle, cpu::CPUInfoUnknownCPUKindKey.get(),
                               cpu::kDefaultUnknownCPUKind.get(), cpu::kStringsTable.get())
        .release();
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentBusSpeedDescription(void) {
  return QVN_CopyBusSpeedDescription(QVN_BusSpeedInHz());
}
