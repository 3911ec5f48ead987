// SPDX-License-Identifier: MIT
#include "frame/cpu_family.h"

#include <algorithm>

#include "frame/platform_ops.h"

namespace qvn::frame {

// Reads the kernel's processor family number and tests it against the special families, keeping a
// failed read distinct from a family of 0.
std::optional<uint32_t> ReadCPUFamily() {
  uint32_t family = 0;
  if (!SysctlByName("hw.cpufamily", &family, sizeof family)) return std::nullopt;
  return family;
}

bool IsSpecialCPUFamily(uint32_t family) {
  return std::ranges::find(kSpecialCPUFamilies, family) != kSpecialCPUFamilies.end();
}

}  // namespace qvn::frame
