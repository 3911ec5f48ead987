// SPDX-License-Identifier: MIT
// proc/cpuinfo, read from the front and only as far as the facts need: up to the end of the
// first processor's block, or on Arm every processor's block (Arm names each processor's core
// type, which differs between the clusters of one chip).
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_CPUINFO_H
#define QO_MACHINE_HOST_LINUX_SOURCES_CPUINFO_H

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// One block of "key : value" lines, as the blank lines of proc/cpuinfo separate them.
struct CPUInfoBlock {
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of `key` (compared exactly); nullptr when the block has none.
  const std::string* Find(std::string_view key) const;
};

struct CPUInfo {
  std::vector<CPUInfoBlock> blocks;

  // The first value of `key` in any block read, in file order; nullptr when there is none.
  const std::string* First(std::string_view key) const;
};

// The blocks of `text` made of whole lines; a line cut off at the end is left out, and values
// that are not UTF-8 are dropped.
CPUInfo ParseCPUInfo(std::string_view text);

// What proc/cpuinfo tells, read with the bounded reader; empty when it cannot be read.
CPUInfo ReadCPUInfo(const HostFiles& files);

}  // namespace qo::machine

#endif
