// SPDX-License-Identifier: MIT
// The record of where the machine's facts came from, as the platform keeps it.
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "quorvane.h"

using namespace qvn::frame;

extern "C" QVN_EXPORT QoStringRef QVN_CopyFactSources(void) {
  return Guarded<QoStringRef>(nullptr, [] { return MachineCopyFactSources().release(); });
}
