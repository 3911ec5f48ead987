// SPDX-License-Identifier: MIT
// The memory line with the module speed, for memory-entry properties read once by the caller,
// written as UTF-8 text so that a longer line built on it makes one string at the end.
#ifndef QVN_MEMORY_RAM_DESCRIPTION_H
#define QVN_MEMORY_RAM_DESCRIPTION_H

#include <cstdint>
#include <optional>
#include <string>

#include "frame/list_properties.h"
#include "frame/ref.h"

namespace qvn::memory {

// Appends the text of QVN_CopyRAMDescription(bytes) as UTF-8, without making its string where
// the text is written directly; false (nothing appended) when there is no text.
bool AppendRAMDescription(uint64_t bytes, std::string& utf8);

// The memory size text, a blank and the module speed the "dimm-speeds" property of the device
// tree's memory entry states (nullptr: there is no entry); the size text alone when no speed
// can be had; nullopt when there is no size text.
std::optional<std::string> MemoryLineText(const frame::ByteProperty* dimm_speeds);

// An owned string of UTF-8 text these lines are written in; empty when it cannot be made.
frame::StringRef CreateLineString(const std::string& line);

}  // namespace qvn::memory

#endif
