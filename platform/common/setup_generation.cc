// SPDX-License-Identifier: MIT
#include "common/setup_generation.h"

namespace qo::common {

namespace setup_generation_detail {
// Holds the process-wide count; constant initialization sets it to 1 before any dynamic
// initializer can read it.
constinit Counter gSetupGeneration;
}  // namespace setup_generation_detail

void AdvanceSetupGeneration() {
  setup_generation_detail::gSetupGeneration.value.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace qo::common
