// SPDX-License-Identifier: MIT
// Each of the library's exported QVN_ functions (include/quorvane.h) once, on the machine and
// bundle in use, inside a pool; each owned result is released. Targets that change what the
// library reads call this afterwards.
#ifndef QVN_FUZZ_EVERY_FUNCTION_H
#define QVN_FUZZ_EVERY_FUNCTION_H

#include <cstdint>
#include <initializer_list>

#include "qo/qo.h"
#include "quorvane.h"

namespace qvn_fuzz {

// Sends every log line and description to a hook that drops it, from the first call on (set
// once: every input after the first finds it in place).
inline void SilenceWritersOnce() {
  static const bool silenced =
      (QoSetupSetWriterHook([](QoWriter, const char*, void*) {}, nullptr), true);
  (void)silenced;
}

inline void CallEveryFunction() {
  const QoPoolToken pool = QoPoolPush();
  const uint32_t bus_hz = QVN_BusSpeedInHz();
  QoRelease(QVN_CopyBusSpeedDescription(bus_hz));
  QoRelease(QVN_CopyCurrentBusSpeedDescription());
  for (QVNBoolean technical : {0, 1}) {
    QoStringRef kind = QVN_CopyCPUKind(technical);
    QoRelease(
        QVN_CopyCPUDescription(static_cast<int32_t>(QVN_NumberOfCPUs()), QVN_CPUSpeedInHz(), kind));
    QoRelease(kind);
  }
  QoStringRef description = QVN_CopyCurrentCPUDescription();
  (void)QVN_GetLocalizedCPUDescriptionForCPUDescription(description);
  QoRelease(description);
  for (uint32_t format : {0u, 1u, 2u, 0x10002u}) {
    (void)QVN_GetCurrentCPUDescriptionWithFormat(format);
  }
  (void)QVN_GetLocalizedMarketingName();
  const uint64_t memory = QVN_PhysicalMemorySize();
  QoRelease(QVN_CopyRAMDescription(memory));
  QoRelease(QVN_CopyDiskSizeDescription(memory));
  QoRelease(QVN_CopyCurrentRAMDescription());
  QoRelease(QVN_CopyCurrentRAMDescriptionWithType());
  QoRelease(QVN_CopyComputerModelName(0));
  QoRelease(QVN_CopyComputerModelName(1));
  QoRelease(QVN_CopyIOPlatformSerialNumberString());
  QoRelease(QVN_CopyFormattedSerialNumber());
  QoRelease(QVN_CopyMachineConfigurationCode());
  (void)QVN_GetComputerUniqueIdentfier();
  QoRelease(QVN_CopyHostUUID());
  (void)QVN_IsPlatformFeatureEnabled(2);
  (void)QVN_PhysicalMemoryIsUpgradable();
  QoRelease(QVN_CopyFirmwareDescription());
  QoRelease(QVN_CopyGraphicsDescription());
  QoRelease(QVN_CopyStorageDescription());
  QoRelease(QVN_CopyVirtualizationDescription());
  QoRelease(QVN_CopyFactSources());
  for (const char* form : {"text", "explain", "json", "prometheus"})
    QoRelease(QVN_CopyComputerSummary(form));
  QoRelease(QoSetupCopyMachineProfile());
  QoPoolPop(pool);
}

}  // namespace qvn_fuzz

#endif
