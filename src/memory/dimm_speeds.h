// SPDX-License-Identifier: MIT
// The module speed held in the memory entry's "dimm-speeds" bytes: normally one text per slot,
// each followed by a zero byte ("1600 MHz\0" "1600 MHz\0"); anything else is shown in hex.
#ifndef QVN_MEMORY_DIMM_SPEEDS_H
#define QVN_MEMORY_DIMM_SPEEDS_H

#include <cstdint>
#include <span>

#include "frame/ref.h"

namespace qvn::memory {

// Whether the bytes read as zero-separated texts of printable characters (the printable class
// of the process's current C locale), allowing one high byte (0x80 to 0xFE) in five.
bool DimmSpeedsAreText(std::span<const uint8_t> bytes);

// The bytes as one text, in text form ("1600 MHz,1600 MHz") or hex form ("0x4006...").
frame::StringRef CreateDimmSpeedsText(std::span<const uint8_t> bytes);

// The longest entry of the text split at ",", passing over "0 MHz"; the first of equal length
// wins. Empty when every entry is "0 MHz".
frame::StringRef CopyChosenSpeed(QoStringRef speeds_text);

}  // namespace qvn::memory

#endif
