// SPDX-License-Identifier: MIT
// The machine-profile loader, then each of the library's QVN_ functions (every_function.h) on
// whatever machine it accepts.
#include <cstddef>
#include <cstdint>

#include "every_function.h"
#include "qo/qo.h"
#include "quorvane.h"

namespace {
// For results of Copy functions, which the caller owns; what a Get function returns must not be
// passed here.
void Drop(QoStringRef owned) { QoRelease(owned); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char error[256];
  if (!QoSetupUseMachineProfileText(reinterpret_cast<const char*>(data), size, error,
                                    sizeof error)) {
    // A rejected profile ends the run before the pool is pushed, so there is nothing to pop on
    // this path.
    return 0;
  }
  qvn_fuzz::SilenceWritersOnce();
  // Holds the strings returned by the Get functions below until QoPoolPop, so they do not pile up
  // from one input to the next.
  const QoPoolToken pool = QoPoolPush();
  Drop(QVN_CopyCurrentBusSpeedDescription());
  Drop(QVN_CopyCPUKind(1));
  Drop(QVN_CopyCurrentCPUDescription());
  (void)QVN_GetCurrentCPUDescriptionWithFormat(0x10002);
  Drop(QVN_CopyCurrentRAMDescriptionWithType());
  Drop(QVN_CopyComputerModelName(0));
  Drop(QVN_CopyFormattedSerialNumber());
  Drop(QVN_CopyMachineConfigurationCode());
  (void)QVN_GetComputerUniqueIdentfier();
  Drop(QVN_CopyHostUUID());
  (void)QVN_IsPlatformFeatureEnabled(2);
  QoStringRef dump = QoSetupCopyMachineProfile();
  QoRelease(dump);
  QoPoolPop(pool);
  return 0;
}
