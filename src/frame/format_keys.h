// The three format-key tables: localization keys of the main string table with their default
// formats. Each table is empty when the library is loaded and filled in one step on first use.
// A table counts as filled when its first key is set: every other entry is stored first and
// the first key is published last with release ordering, and tested with acquire ordering, so
// no thread ever sees a half-filled table. Concurrent fills store the same constants.
#ifndef QVN_FRAME_FORMAT_KEYS_H
#define QVN_FRAME_FORMAT_KEYS_H

#include <atomic>

#include "qo/qo.h"

namespace qvn {

// One entry of a format-key table: a constant string, set once.
class FormatKey {
 public:
  QoStringRef get() const { return value_.load(std::memory_order_relaxed); }
  bool IsSetAcquire() const { return value_.load(std::memory_order_acquire) != nullptr; }
  void Store(QoStringRef value) { value_.store(value, std::memory_order_relaxed); }
  void Publish(QoStringRef value) { value_.store(value, std::memory_order_release); }

 private:
  std::atomic<QoStringRef> value_{nullptr};
};

namespace cpu {
// The CPU format-key table, with the main table's name and the speed search text.
extern FormatKey CPUInfoMHzFormatKey;  // first key: published last
extern FormatKey kDefaultMHzFormat;
extern FormatKey CPUInfoGHzFormatKey;
extern FormatKey kDefaultGHzFormat;
extern FormatKey CPUInfoSpeedAndTypeFormatKey;
extern FormatKey kDefaultSpeedAndTypeFormat;
extern FormatKey CPUInfo1xCPUFormatKey;
extern FormatKey kDefault1xCPUFormat;
extern FormatKey CPUInfo2xCPUFormatKey;
extern FormatKey kDefault2xCPUFormat;
extern FormatKey CPUInfo3xCPUFormatKey;
extern FormatKey kDefault3xCPUFormat;
extern FormatKey CPUInfo4xCPUFormatKey;
extern FormatKey kDefault4xCPUFormat;
extern FormatKey CPUInfoNxCPUFormatKey;
extern FormatKey kDefaultNxCPUFormat;
extern FormatKey CPUInfoUnknownCPUKindKey;
extern FormatKey kDefaultUnknownCPUKind;
extern FormatKey kStringsTable;
extern FormatKey kHzSearchString;
// Fills the table if it is still empty.
void FillCPUFormatKeyTable();
bool CPUFormatKeyTableIsFilled();
}  // namespace cpu

namespace size {
// The memory and disk operations' own main-table name, filled on its own first use.
extern FormatKey kStringsTable;
void FillStringsTable();

// RAM format-key table (memory sizes, steps of 1024).
extern FormatKey kRAMInMBFormatKey;  // first key: published last
extern FormatKey kDefaultRAMInMBFormat;
extern FormatKey kRAMInGBFormatKey;
extern FormatKey kDefaultRAMInGBFormat;
extern FormatKey kRAMInTBFormatKey;
extern FormatKey kDefaultRAMInTBFormat;
extern FormatKey kRAMInPBFormatKey;
extern FormatKey kDefaultRAMInPBFormat;
extern FormatKey kRAMInEBFormatKey;
extern FormatKey kDefaultRAMInEBFormat;
// Fills kStringsTable, then the RAM table, each if still empty.
void FillRAMFormatKeyTable();

// Disk format-key table (disk sizes, steps of 1000).
extern FormatKey kDecimalMBFormatKey;  // first key: published last
extern FormatKey kDefaultDecimalMBFormat;
extern FormatKey kDecimalGBFormatKey;
extern FormatKey kDefaultDecimalGBFormat;
extern FormatKey kDecimalTBFormatKey;
extern FormatKey kDefaultDecimalTBFormat;
extern FormatKey kDecimalPBFormatKey;
extern FormatKey kDefaultDecimalPBFormat;
extern FormatKey kDecimalEBFormatKey;
extern FormatKey kDefaultDecimalEBFormat;
// Fills kStringsTable, then the disk table, each if still empty.
void FillDiskFormatKeyTable();
}  // namespace size

}  // namespace qvn

#endif
