// SPDX-License-Identifier: MIT
// The installed processor's kind ("Quad-Core Intel Core i7") from the registry's type code and
// the kernel's core count, through the processor-kind table and a process-wide cache.
#ifndef QVN_PROCESSOR_CPU_KIND_H
#define QVN_PROCESSOR_CPU_KIND_H

#include <cstdint>

#include "frame/ref.h"
#include "processor/cpu_kind_table.h"

namespace qvn::processor {

// The untranslated kind, owned; with `technical` the row's technical name where it has one.
// Where the table has no row for the processor, the processor's own name as the machine
// states it; empty when there is neither.
frame::StringRef CopyCPUKind(bool technical);

// The machine's own name for its processor ("AMD EPYC 7451"): the string "processor-name" of
// "IODeviceTree:/cpus/cpu0"; empty when the machine states none.
frame::StringRef CopyProcessorName();

// The lookup behind CopyCPUKind: reads "cpu-type" and the core count on every call and
// answers from the cache when both equal the last lookup that found a row.
frame::StringRef CopyCPUKindUsingRegistryEntry(bool technical);

// The row for the codes: the first row matching all three, else the last row in table order
// whose major type and core count match; nullptr when none does.
const MajorMinorTypeEntry* FindMajorMinorTypeRow(int32_t major_type, int32_t minor_type,
                                                 int32_t number_of_cores);

}  // namespace qvn::processor

#endif
