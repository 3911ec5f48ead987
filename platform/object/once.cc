// SPDX-License-Identifier: MIT
// Once-only initialization on a 32-bit flag: 0 not started, 2 done, odd while filling (the
// fork generation of the filler in the upper bits). After the fill a caller pays one acquire
// load; callers arriving during the fill sleep on the flag. A fill that throws, or that the
// thread's cancellation cuts short, leaves the flag not started, so the next caller (a
// sleeping one too) fills instead of waiting for ever. So does a fill that a fork left behind:
// the child has no filling thread, so a filling mark from before the fork is taken over.
#include <pthread.h>

#include <atomic>

#include "qo/guarded.hpp"
#include "qo/runtime.h"

namespace {
constexpr int32_t kNotStarted = QO_ONCE_INIT;
constexpr int32_t kDone = 2;

// Counts the forks this process descends from; a child adds one before anything runs in it.
std::atomic<uint32_t> gForkGeneration{0};

[[maybe_unused]] const int kForkHandler = ::pthread_atfork(
    nullptr, nullptr, [] { gForkGeneration.fetch_add(1, std::memory_order_relaxed); });

int32_t FillingMark() {
  return static_cast<int32_t>(
      ((gForkGeneration.load(std::memory_order_relaxed) << 2) & 0x3ffffffc) | 1);
}

bool IsFilling(int32_t state) { return (state & 1) != 0; }

}  // namespace

void QoOnce(QoOnceFlag* flag, void (*fill)(void* context), void* context) {
  if (flag == nullptr) return;
  std::atomic_ref<int32_t> state(*flag);
  for (;;) {
    int32_t seen = state.load(std::memory_order_acquire);
    if (seen == kDone) return;
    const int32_t mine = FillingMark();
    if (IsFilling(seen) && seen == mine) {
      state.wait(seen, std::memory_order_acquire);
      continue;
    }
    // Not started, or marked by a filler in the process this one was forked from.
    if (!state.compare_exchange_strong(seen, mine, std::memory_order_acquire,
                                       std::memory_order_acquire)) {
      continue;
    }
    struct Settle {
      std::atomic_ref<int32_t>& state;
      int32_t outcome = kNotStarted;
      ~Settle() {
        state.store(outcome, std::memory_order_release);
        state.notify_all();
      }
    } settle{state};
    bool filled = qo::Guarded(false, [&] {
      if (fill != nullptr) fill(context);
      return true;
    });
    settle.outcome = filled ? kDone : kNotStarted;
    return;
  }
}
