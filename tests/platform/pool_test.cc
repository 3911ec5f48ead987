// SPDX-License-Identifier: MIT
// Deferred-release pools and the once-only initializer.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "object_test_util.h"

using qotest::Text;

namespace {

QoStringRef NewString() { return QoStringCreateWithCString("pooled", kQoStringEncodingASCII); }

TEST(Pool, PopDrainsItsPoolAndTheOnesOpenedAfterIt) {
  int64_t live = QoLiveObjectCount();
  QoPoolToken outer = QoPoolPush();
  QoStringRef kept = QoDeferRelease(NewString());
  QoPoolToken inner = QoPoolPush();
  QoDeferRelease(NewString());
  QoPoolPush();  // left open: the outer pop drains it too
  QoDeferRelease(NewString());
  EXPECT_EQ(QoPoolPendingCount(), 3u);
  QoPoolPop(inner);
  EXPECT_EQ(QoPoolPendingCount(), 1u);
  EXPECT_EQ(Text(kept), "pooled");  // still valid until its own pool drains
  EXPECT_EQ(QoLiveObjectCount(), live + 1);
  QoPoolPop(outer);
  EXPECT_EQ(QoPoolPendingCount(), 0u);
  EXPECT_EQ(QoLiveObjectCount(), live);
  QoPoolPop(outer);  // already drained: nothing happens
  QoPoolPop(0);
  EXPECT_EQ(QoDeferRelease(nullptr), nullptr);
  EXPECT_EQ(QoPoolPendingCount(), 0u);
}

TEST(Pool, ThreadWithoutPoolLeaksNothing) {
  int64_t live = QoLiveObjectCount();
  std::thread worker([] {
    for (int i = 0; i < 100; ++i) QoDeferRelease(NewString());
    EXPECT_EQ(QoPoolPendingCount(), 100u);
    QoPoolPush();  // an open pool at thread end is drained as well
    QoDeferRelease(NewString());
  });
  worker.join();
  EXPECT_EQ(QoLiveObjectCount(), live);
  EXPECT_EQ(QoPoolPendingCount(), 0u);  // the main thread's pools are its own
}

TEST(Pool, ConstantsCanBeDeferredAnyNumberOfTimes) {
  QoPoolToken token = QoPoolPush();
  for (int i = 0; i < 1000; ++i) QoDeferRelease(QoStringMakeConstant("constant"));
  QoPoolPop(token);
  EXPECT_EQ(Text(QoStringMakeConstant("constant")), "constant");
}

constexpr int kCallers = 8;

// Each caller arrives at `arrived` just before it calls QoOnce, and a fill waits there for all
// of them: it cannot finish before every caller has reached QoOnce, so the others find the flag
// being filled and wait for it (only the last to arrive may find it filled already).
struct OnceState {
  std::latch arrived{kCallers};
  std::atomic<int> attempts{0};
  std::atomic<int> fills{0};
};

// kCallers threads call QoOnce(flag, fill, &state) together, each then running `after`.
template <typename After>
void CallTogether(QoOnceFlag* flag, void (*fill)(void*), OnceState& state, After after) {
  std::vector<std::thread> threads;
  for (int i = 0; i < kCallers; ++i) {
    threads.emplace_back([&] {
      state.arrived.count_down();
      QoOnce(flag, fill, &state);
      after();
    });
  }
  for (auto& thread : threads) thread.join();
}

void CountFill(void* context) {
  auto* state = static_cast<OnceState*>(context);
  state->arrived.wait();
  state->fills.fetch_add(1);
}

TEST(Once, RunsTheFillOnceAndLateCallersSeeItDone) {
  static QoOnceFlag flag = QO_ONCE_INIT;
  OnceState state;
  std::atomic<int> saw_done{0};
  CallTogether(&flag, CountFill, state, [&] {
    if (state.fills.load() == 1) saw_done.fetch_add(1);
  });
  QoOnce(&flag, CountFill, &state);
  EXPECT_EQ(state.fills.load(), 1);
  EXPECT_EQ(saw_done.load(), kCallers);  // nobody returned before the fill had finished
}

// The first fill throws once every caller has arrived; one of the others then fills, and
// nobody waits for ever or returns before a fill has finished.
void ThrowOnFirstAttempt(void* context) {
  auto* state = static_cast<OnceState*>(context);
  if (state->attempts.fetch_add(1) == 0) {
    state->arrived.wait();
    throw std::runtime_error("fill failed");
  }
  state->fills.fetch_add(1);
}

TEST(Once, AFillThatThrowsLeavesTheFlagRetryable) {
  static QoOnceFlag flag = QO_ONCE_INIT;
  OnceState state;
  std::atomic<int> returned_unfilled{0};
  CallTogether(&flag, ThrowOnFirstAttempt, state, [&] {
    if (state.fills.load() == 0) returned_unfilled.fetch_add(1);
  });
  QoOnce(&flag, ThrowOnFirstAttempt, &state);
  EXPECT_EQ(state.attempts.load(), 2);
  EXPECT_EQ(state.fills.load(), 1);
  EXPECT_LE(returned_unfilled.load(), 1);  // only the caller whose fill threw may
}

}  // namespace
