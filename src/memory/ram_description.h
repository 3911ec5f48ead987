// SPDX-License-Identifier: MIT
// The memory line with the module speed, for memory-entry properties read once by the caller.
#ifndef QVN_MEMORY_RAM_DESCRIPTION_H
#define QVN_MEMORY_RAM_DESCRIPTION_H

#include "frame/ref.h"

namespace qvn::memory {

// The memory size text, a blank and the module speed the properties of the device tree's
// memory entry state (nullptr: there is no entry); the size text alone when no speed can be
// had; nullptr when there is no size text.
frame::StringRef CopyRAMLine(QoDictionaryRef memory_entry);

}  // namespace qvn::memory

#endif
