// Once-only initialization on a 32-bit flag: 0 not started, 1 filling, 2 done. After the
// fill a caller pays one acquire load; callers arriving during the fill sleep on the flag.
#include <atomic>

#include "qo/runtime.h"

namespace {
constexpr int32_t kNotStarted = QO_ONCE_INIT;
constexpr int32_t kFilling = 1;
constexpr int32_t kDone = 2;
}  // namespace

void QoOnce(QoOnceFlag* flag, void (*fill)(void* context), void* context) {
  if (flag == nullptr) return;
  std::atomic_ref<int32_t> state(*flag);
  if (state.load(std::memory_order_acquire) == kDone) return;
  int32_t expected = kNotStarted;
  if (state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire,
                                    std::memory_order_acquire)) {
    if (fill != nullptr) fill(context);
    state.store(kDone, std::memory_order_release);
    state.notify_all();
    return;
  }
  while (expected != kDone) {
    state.wait(expected, std::memory_order_acquire);
    expected = state.load(std::memory_order_acquire);
  }
}
