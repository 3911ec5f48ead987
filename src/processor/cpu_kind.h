// The installed processor's kind ("Quad-Core Intel Core i7") from the registry's type code and
// the kernel's core count, through the processor-kind table and a process-wide cache.
#ifndef QVN_PROCESSOR_CPU_KIND_H
#define QVN_PROCESSOR_CPU_KIND_H

#include <cstdint>

#include "frame/ref.h"
#include "processor/cpu_kind_table.h"

namespace qvn {

// The untranslated kind, owned; with `technical` the row's technical name where it has one.
// Empty when the processor is not recognized.
StringRef CopyCPUKind(bool technical);

// The lookup behind CopyCPUKind: reads "cpu-type" and the core count on every call and
// answers from the cache when both equal the last lookup that found a row.
StringRef CopyCPUKindUsingIORegistryEntry(bool technical);

// The row for the codes: the first row matching all three, else the last row in table order
// whose major type and core count match; nullptr when none does.
const MajorMinorTypeEntry* FindMajorMinorTypeRow(int32_t majorType, int32_t minorType,
                                                 int32_t numberOfCores);

}  // namespace qvn

#endif
