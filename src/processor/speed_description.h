// SPDX-License-Identifier: MIT
// The speed rounding: a clock or bus speed in hertz as a short text ("133 MHz", "2.66 GHz").
#ifndef QVN_PROCESSOR_SPEED_DESCRIPTION_H
#define QVN_PROCESSOR_SPEED_DESCRIPTION_H

#include <cstdint>

#include "frame/ref.h"

namespace qvn::processor {

// The speed in megahertz after snapping to the common marks (..00, ..33, ..50, ..66/67, ..75).
uint32_t SnappedMegahertz(uint32_t hz, bool round_up_66);

// The text for `hz`. With `localize` the formats come from the bundle's main string table,
// otherwise the default formats are used without any lookup; the number is written in the
// current locale's decimal style in both modes. Empty when the text cannot be made.
frame::StringRef CopySpeedDescription(QoBundleRef bundle, uint32_t hz, bool round_up_66,
                                      bool localize);
// The same for a clock past 32 bits (5.2 GHz): equal to CopySpeedDescription up to
// 4,294,967,295 Hz.
frame::StringRef CopyWideSpeedDescription(QoBundleRef bundle, uint64_t hz, bool round_up_66,
                                          bool localize);

}  // namespace qvn::processor

#endif
