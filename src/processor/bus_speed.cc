// SPDX-License-Identifier: MIT
// The bus-speed exports: the bus frequency and its text.
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "processor/speed_description.h"
#include "quorvane.h"

using namespace qvn::frame;

extern "C" QVN_EXPORT uint32_t QVN_BusSpeedInHz(void) {
  return Guarded<uint32_t>(0, [] { return HardwareNumber<uint32_t>(kQoHardwareBusFrequency); });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyBusSpeedDescription(uint32_t hz) {
  return Guarded<QoStringRef>(nullptr, [hz]() -> QoStringRef {
    const CPUFormatKeyTable& keys = CPUFormatKeys();
    QoBundleRef bundle = GetQVNBundleRef();
    // Without the bundle the answer is the main table's name, a constant the caller may release.
    if (bundle == nullptr) return kStringsTable;
    if (StringRef text = qvn::processor::CopySpeedDescription(bundle, hz, true, true)) {
      return text.release();
    }
    return CopyLocalizedString(bundle, keys.CPUInfoUnknownCPUKindKey, keys.kDefaultUnknownCPUKind,
                               kStringsTable)
        .release();
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyCurrentBusSpeedDescription(void) {
  return Guarded<QoStringRef>(nullptr,
                              [] { return QVN_CopyBusSpeedDescription(QVN_BusSpeedInHz()); });
}
