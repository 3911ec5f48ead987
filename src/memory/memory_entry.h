// SPDX-License-Identifier: MIT
// Reading the properties of the memory entry of the device tree. Every value is outside data:
// readers look only at the bytes the data object holds, and text that is not valid UTF-8
// counts as absent.
#ifndef QVN_MEMORY_MEMORY_ENTRY_H
#define QVN_MEMORY_MEMORY_ENTRY_H

#include <cstdint>
#include <span>

#include "frame/ref.h"

namespace qvn::memory {

inline constexpr const char* kMemoryEntryPath = "IODeviceTree:/memory";

// The bytes of property `key` when it is byte data (`found` is false when it is absent or of
// another kind). The span lives as long as `properties`.
struct ByteProperty {
  bool found = false;
  std::span<const uint8_t> bytes;
};
ByteProperty GetByteProperty(QoDictionaryRef properties, QoStringRef key);

// The bytes decoded as UTF-8 and split at every U+0000 (a list that ends with a zero byte has
// an empty last entry); empty when the bytes are not valid UTF-8.
frame::Ref<QoArrayRef> CreateNameList(std::span<const uint8_t> bytes);

}  // namespace qvn::memory

#endif
