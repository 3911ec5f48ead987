// SPDX-License-Identifier: MIT
// Processor lists as the kernel writes them ("0-3,8-11"), held as sorted, disjoint ranges so
// that a list naming thousands of processors costs a few ranges, not one entry each.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_CPU_LIST_H
#define QO_MACHINE_HOST_LINUX_SOURCES_CPU_LIST_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qo::machine {

// Processor numbers above this are not real (the kernel allows at most 8192 processors): a
// list that names one is not trusted.
inline constexpr uint32_t kLastCPUNumber = 8191;

class CPUSet {
 public:
  CPUSet() = default;
  // The processors of a kernel list; nullopt when the text is not one (empty, malformed, a
  // range backwards or a number past kLastCPUNumber). Repeated processors count once.
  static std::optional<CPUSet> Parse(std::string_view text);

  bool Contains(uint32_t cpu) const;
  // How many processors the set holds.
  uint32_t Count() const;
  // Adds every processor of `other`.
  void Add(const CPUSet& other);
  void Add(uint32_t cpu) { Add(CPUSet({{cpu, cpu}})); }

 private:
  struct Range {
    uint32_t first;
    uint32_t last;
  };
  explicit CPUSet(std::vector<Range> ranges);
  std::vector<Range> ranges_;  // sorted, disjoint, not touching
};

}  // namespace qo::machine

#endif
