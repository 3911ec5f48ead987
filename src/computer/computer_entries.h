// SPDX-License-Identifier: MIT
// The registry entries that describe the rest of the computer (their lists are read by
// frame/list_properties.h).
#ifndef QVN_COMPUTER_COMPUTER_ENTRIES_H
#define QVN_COMPUTER_COMPUTER_ENTRIES_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/list_properties.h"
#include "frame/ref.h"
#include "qo/fact_keys.hpp"

namespace qvn::computer {

inline constexpr const char* kGraphicsEntryPath = qo::facts::kGraphicsEntry;
inline constexpr const char* kStorageEntryPath = qo::facts::kStorageEntry;
inline constexpr const char* kFirmwareEntryPath = qo::facts::kFirmwareEntry;
inline constexpr const char* kServiceRootPath = qo::facts::kServiceRoot;

// The place a display controller of `kind` takes in the graphics line: discrete ones first (0),
// then the integrated ones and any other kind (1), then the board's own, "onboard" (2).
int GraphicsPlace(std::string_view kind);

// The string property `key`, when it is a non-empty string.
frame::StringRef CopyStringProperty(QoDictionaryRef properties, QoStringRef key);

// The text under `key` in the library's main table, else `fallback`.
frame::StringRef CopyText(QoStringRef key, QoStringRef fallback);

}  // namespace qvn::computer

#endif
