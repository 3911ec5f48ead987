// SPDX-License-Identifier: MIT
// The arithmetic behind the size texts: the unit a byte count is shown in, its value in that
// unit and the number of fraction digits. Every step uses single precision, so the texts come
// out the same on every machine.
#ifndef QVN_MEMORY_SIZE_SCALE_H
#define QVN_MEMORY_SIZE_SCALE_H

#include <cstdint>

#include "frame/format_keys.h"

namespace qvn::memory {

// A size of a gigabyte and up in its unit; megabytes are handled before any scaling.
struct ScaledSize {
  frame::SizeUnit unit;
  float value;  // in `unit`, before display rounding
};

// Memory: steps of 1024. `bytes` must be at least 1 GiB.
ScaledSize ScaleBinary(uint64_t bytes);
// Disk: steps of 1000. `bytes` must be at least 1,000,000,000.
ScaledSize ScaleDecimal(uint64_t bytes);

// 0 when the value is less than 0.01 above a whole number, 1 when a tenth is as close, else 2.
int32_t FractionDigits(float value);

}  // namespace qvn::memory

#endif
