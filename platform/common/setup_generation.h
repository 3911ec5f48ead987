// SPDX-License-Identifier: MIT
// The set-up generation: a count that every set-up call advances once its new setting is
// published. What a thread works out from the settings (the bundle registered under an
// identifier, a localized text in the chosen language) it may keep in a cache of its own,
// marked with the generation it read before working it out: one load tells whether the entry
// still holds. A call begun after a set-up call returned sees the new generation, so it never
// answers from an entry made before it.
#ifndef QO_COMMON_SETUP_GENERATION_H
#define QO_COMMON_SETUP_GENERATION_H

#include <atomic>
#include <cstdint>

namespace qo::common {

namespace setup_generation_detail {
// Read by every caller and written only by set-up calls: alone on its cache line. Starts at 1,
// so that a cache entry still zero (never filled) is never current.
struct alignas(64) Counter {
  std::atomic<uint64_t> value{1};
};
extern Counter gSetupGeneration;
}  // namespace setup_generation_detail

// The current generation; an entry marked with an older one is worked out again.
inline uint64_t SetupGeneration() {
  return setup_generation_detail::gSetupGeneration.value.load(std::memory_order_acquire);
}

// Called by a set-up call after it published its setting.
void AdvanceSetupGeneration();

}  // namespace qo::common

#endif
