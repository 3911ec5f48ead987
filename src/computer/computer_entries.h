// SPDX-License-Identifier: MIT
// The registry entries that describe the rest of the computer, and reading their lists.
#ifndef QVN_COMPUTER_COMPUTER_ENTRIES_H
#define QVN_COMPUTER_COMPUTER_ENTRIES_H

#include <cstdint>
#include <vector>

#include "frame/ref.h"
#include "qo/fact_keys.hpp"

namespace qvn::computer {

inline constexpr const char* kGraphicsEntryPath = qo::facts::kGraphicsEntry;
inline constexpr const char* kStorageEntryPath = qo::facts::kStorageEntry;
inline constexpr const char* kFirmwareEntryPath = qo::facts::kFirmwareEntry;
inline constexpr const char* kServiceRootPath = qo::facts::kServiceRoot;

// The entries of the name list under `key` (zero-terminated UTF-8 texts), as strings; empty
// when the property is absent, not byte data or not UTF-8.
std::vector<frame::StringRef> CopyNameList(QoDictionaryRef properties, QoStringRef key);
// The big-endian numbers of `width` bytes each under `key`; a trailing part shorter than the
// width is left out.
std::vector<uint64_t> ReadBigEndianList(QoDictionaryRef properties, QoStringRef key, size_t width);
// The string property `key`, when it is a non-empty string.
frame::StringRef CopyStringProperty(QoDictionaryRef properties, QoStringRef key);

// The text under `key` in the library's main table, else `fallback`.
frame::StringRef CopyText(QoStringRef key, QoStringRef fallback);

}  // namespace qvn::computer

#endif
