// SPDX-License-Identifier: MIT
// Pieces shared by the processor-description exports.
#ifndef QVN_PROCESSOR_CPU_DESCRIPTION_H
#define QVN_PROCESSOR_CPU_DESCRIPTION_H

#include <cstdint>

#include "frame/ref.h"

namespace qvn::processor {

// The name of the processor string table, whose keys are untranslated kinds and descriptions.
QoStringRef ProcessorsTableName();

// `kind`'s entry in the processor string table, or the kind itself when it has none; owned.
frame::StringRef CopyTranslatedCPUKind(QoBundleRef bundle, QoStringRef kind);

// The clock as QVN_CPUSpeedInHz reads it, before its 32-bit clamp; 0 when none is known.
uint64_t WideCPUSpeedInHz();

}  // namespace qvn::processor

#endif
