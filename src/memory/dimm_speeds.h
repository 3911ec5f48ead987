// SPDX-License-Identifier: MIT
// The module speed held in the memory entry's "dimm-speeds" bytes: normally one text per slot,
// each followed by a zero byte ("1600 MHz\0" "1600 MHz\0"); anything else is shown in hex.
#ifndef QVN_MEMORY_DIMM_SPEEDS_H
#define QVN_MEMORY_DIMM_SPEEDS_H

#include <cstdint>
#include <span>
#include <string>

namespace qvn::memory {

// Whether the bytes read as zero-separated texts of printable characters (the printable class
// of the process's current C locale), allowing one high byte (0x80 to 0xFE) in five.
bool DimmSpeedsAreText(std::span<const uint8_t> bytes);

// Appends the speed the bytes state to `utf8`. In text form every zero byte but a last one
// separates entries, as does every ",", and each byte is the character of its code point
// (Latin-1: 0xE9 is U+00E9); the longest entry that is not "0 MHz" is chosen, the first of
// equal length winning. Any other bytes are one entry, their hex form ("0x4006..."). False,
// appending nothing, when every entry is "0 MHz".
bool AppendChosenSpeed(std::span<const uint8_t> bytes, std::string& utf8);

}  // namespace qvn::memory

#endif
