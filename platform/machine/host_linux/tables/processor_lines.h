// SPDX-License-Identifier: MIT
// The processor lines a brand string names, with the major type code of each.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_PROCESSOR_LINES_H
#define QO_MACHINE_HOST_LINUX_TABLES_PROCESSOR_LINES_H

#include <cstdint>

namespace qo::machine::tables {

struct ProcessorLine {
  const char* words;
  uint8_t major;
};

// Most specific first: "Xeon E5" before "Xeon", "Core i7" before "Core".
inline constexpr ProcessorLine kProcessorLines[] = {
    {"Xeon W", 15},  {"Xeon E5", 10}, {"Xeon CPU E5", 10}, {"Xeon", 5},
    {"Core i9", 16}, {"Core i7", 7},  {"Core i5", 6},      {"Core i3", 9},
    {"Core m7", 14}, {"Core m5", 13}, {"Core m3", 12},     {"Core M", 11},
    {"Core2", 3},    {"Core 2", 3},   {"Core Duo", 2},     {"Core Solo", 2},
};

}  // namespace qo::machine::tables

#endif
