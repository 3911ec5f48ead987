// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/cpu_list.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

CPUSet::CPUSet(std::vector<Range> ranges) : ranges_(std::move(ranges)) {
  std::sort(ranges_.begin(), ranges_.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  // Overlapping and adjacent ranges become one.
  std::vector<Range> merged;
  for (const Range& range : ranges_) {
    if (!merged.empty() && range.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  ranges_ = std::move(merged);
}

std::optional<CPUSet> CPUSet::Parse(std::string_view text) {
  text = common::Trim(text);
  if (text.empty()) return std::nullopt;
  std::vector<Range> ranges;
  while (!text.empty()) {
    std::string_view piece = common::TakePiece(text, ',');
    size_t dash = piece.find('-');
    std::optional<uint64_t> first = ParseUnsigned(piece.substr(0, dash));
    std::optional<uint64_t> last =
        dash == std::string_view::npos ? first : ParseUnsigned(piece.substr(dash + 1));
    if (!first || !last || *first > *last || *last > kLastCPUNumber) return std::nullopt;
    ranges.push_back({static_cast<uint32_t>(*first), static_cast<uint32_t>(*last)});
  }
  return CPUSet(std::move(ranges));
}

bool CPUSet::Contains(uint32_t cpu) const {
  auto after =
      std::upper_bound(ranges_.begin(), ranges_.end(), cpu,
                       [](uint32_t value, const Range& range) { return value < range.first; });
  return after != ranges_.begin() && std::prev(after)->last >= cpu;
}

uint32_t CPUSet::Count() const {
  uint32_t count = 0;
  for (const Range& range : ranges_) count += range.last - range.first + 1;
  return count;
}

void CPUSet::Add(const CPUSet& other) {
  std::vector<Range> all = ranges_;
  all.insert(all.end(), other.ranges_.begin(), other.ranges_.end());
  *this = CPUSet(std::move(all));
}

}  // namespace qo::machine
