// SPDX-License-Identifier: MIT
// The three format-key tables: localization keys of the main string table with their default
// formats. Each table is one immutable value, built whole and published on its first use; a
// reader takes one acquire load and sees either no table or all of it. Two first calls that
// race both build the same constants, and either table they publish answers alike.
#ifndef QVN_FRAME_FORMAT_KEYS_H
#define QVN_FRAME_FORMAT_KEYS_H

#include <array>
#include <cstddef>

#include "qo/qo.h"

namespace qvn::frame {

// The CPU format-key table, with the text that tells a kind already naming a speed.
struct CPUFormatKeyTable {
  QoStringRef CPUInfoMHzFormatKey;
  QoStringRef kDefaultMHzFormat;
  QoStringRef CPUInfoGHzFormatKey;
  QoStringRef kDefaultGHzFormat;
  QoStringRef CPUInfoSpeedAndTypeFormatKey;
  QoStringRef kDefaultSpeedAndTypeFormat;
  QoStringRef CPUInfo1xCPUFormatKey;
  QoStringRef kDefault1xCPUFormat;
  QoStringRef CPUInfo2xCPUFormatKey;
  QoStringRef kDefault2xCPUFormat;
  QoStringRef CPUInfo3xCPUFormatKey;
  QoStringRef kDefault3xCPUFormat;
  QoStringRef CPUInfo4xCPUFormatKey;
  QoStringRef kDefault4xCPUFormat;
  QoStringRef CPUInfoNxCPUFormatKey;
  QoStringRef kDefaultNxCPUFormat;
  QoStringRef CPUInfoUnknownCPUKindKey;
  QoStringRef kDefaultUnknownCPUKind;
  QoStringRef kHzSearchString;
};

// The units a size text is written in, smallest first.
enum class SizeUnit : size_t { kMB, kGB, kTB, kPB, kEB };
inline constexpr size_t kSizeUnitCount = 5;

// A size format-key table: for each unit its key ("DecimalMB" ...) and default ("%d MB" ...).
// Memory sizes (steps of 1024) and disk sizes (steps of 1000) each have a table of their own,
// filled on its own first use, with the same keys and defaults.
struct SizeFormatKeyTable {
  std::array<QoStringRef, kSizeUnitCount> keys;
  std::array<QoStringRef, kSizeUnitCount> defaults;

  QoStringRef Key(SizeUnit unit) const { return keys[static_cast<size_t>(unit)]; }
  QoStringRef Default(SizeUnit unit) const { return defaults[static_cast<size_t>(unit)]; }
};

// Each table, filled by the first call of the process; a table once filled never changes.
const CPUFormatKeyTable& CPUFormatKeys();
const SizeFormatKeyTable& RAMFormatKeys();
const SizeFormatKeyTable& DiskFormatKeys();

// Whether a table has been filled yet (it never empties again).
bool CPUFormatKeysAreFilled();
bool RAMFormatKeysAreFilled();
bool DiskFormatKeysAreFilled();

}  // namespace qvn::frame

#endif
