// SPDX-License-Identifier: MIT
// The processor-kind table: which processor a registry type code and a core count stand for.
#ifndef QVN_PROCESSOR_CPU_KIND_TABLE_H
#define QVN_PROCESSOR_CPU_KIND_TABLE_H

#include <cstddef>
#include <cstdint>

namespace qvn::processor {

// One row: a processor line (major type), its variant (minor type) and a core count, with the
// name shown for it and, for a few rows, a technical name.
struct MajorMinorTypeEntry {
  int32_t majorType;
  int32_t minorType;
  int32_t numberOfCores;
  const char* marketingName;  // UTF-8; nullptr only in the end row
  const char* technicalName;  // UTF-8, or nullptr when the row has none
};

// Rows before the end row.
inline constexpr size_t kMajorMinorTypesRowCount = 65;

// The rows in lookup order, followed by an end row whose fields are zero and whose names are
// absent (the missing marketing name marks the end). Constant, read-only data.
extern const MajorMinorTypeEntry gMajorMinorTypesTable[kMajorMinorTypesRowCount + 1];

}  // namespace qvn::processor

#endif
