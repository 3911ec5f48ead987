// SPDX-License-Identifier: MIT
// Captures what a machine answers for every fact the library reads, as a profile.
#ifndef QO_MACHINE_PROFILE_CAPTURE_H
#define QO_MACHINE_PROFILE_CAPTURE_H

#include "machine/machine.h"
#include "machine/profile/profile.h"

namespace qo::machine {

// Kernel variables and device facts the library reads; the registry is walked whole from the
// plane roots "IOService:/" and "IODeviceTree:/". Facts that are absent (no such entry) are
// left out, other failures kept as {"error": N}.
Profile CaptureProfile(const Machine& machine);

}  // namespace qo::machine

#endif
