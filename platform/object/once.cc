// SPDX-License-Identifier: MIT
// Once-only initialization on a 32-bit flag: 0 not started, 1 filling, 2 done. After the
// fill a caller pays one acquire load; callers arriving during the fill sleep on the flag.
// A fill that throws leaves the flag not started, so the next caller (a sleeping one too)
// fills instead of waiting for ever.
#include <atomic>

#include "qo/guarded.hpp"
#include "qo/runtime.h"

namespace {
constexpr int32_t kNotStarted = QO_ONCE_INIT;
constexpr int32_t kFilling = 1;
constexpr int32_t kDone = 2;
}  // namespace

void QoOnce(QoOnceFlag* flag, void (*fill)(void* context), void* context) {
  if (flag == nullptr) return;
  std::atomic_ref<int32_t> state(*flag);
  for (;;) {
    int32_t seen = state.load(std::memory_order_acquire);
    if (seen == kDone) return;
    if (seen == kFilling) {
      state.wait(kFilling, std::memory_order_acquire);
      continue;
    }
    if (!state.compare_exchange_strong(seen, kFilling, std::memory_order_acquire,
                                       std::memory_order_acquire)) {
      continue;
    }
    bool filled = qo::Guarded(false, [&] {
      if (fill != nullptr) fill(context);
      return true;
    });
    state.store(filled ? kDone : kNotStarted, std::memory_order_release);
    state.notify_all();
    return;
  }
}
