// SPDX-License-Identifier: MIT
// The exception rule: a throw gives the fallback and a thread's cancellation passes through to
// end the thread, with no call section outside calls, and inside one the outer call's.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <new>

#include "qo/guarded.hpp"

namespace {

// What a thread running `body` ended with (pthread_exit's value, or what `body` returned).
void* ThreadEndValue(void* (*body)(void*)) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, nullptr) != 0) {
    ADD_FAILURE() << "no thread";
    return nullptr;
  }
  void* result = nullptr;
  EXPECT_EQ(pthread_join(thread, &result), 0);
  return result;
}

TEST(GuardedOutsideCalls, AThrowGivesTheFallbackAndNoSectionIsEntered) {
  EXPECT_EQ(qo::GuardedOutsideCalls<int>(7, []() -> int { throw std::bad_alloc(); }), 7);
  EXPECT_EQ(qo::GuardedOutsideCalls<int>(7, [] { return 3; }), 3);
  EXPECT_FALSE(qo::CallSection::Inside());
  qo::GuardedOutsideCalls<int>(0, [] {
    EXPECT_FALSE(qo::CallSection::Inside());  // no section of its own
    return 0;
  });
}

TEST(GuardedOutsideCalls, ACancelledThreadEndsCancelled) {
  EXPECT_EQ(ThreadEndValue([](void*) -> void* {
              qo::GuardedOutsideCalls<int>(0, []() -> int {
                pthread_exit(reinterpret_cast<void*>(42));  // unwinds through the guard
              });
              return nullptr;
            }),
            reinterpret_cast<void*>(42));
}

// A guard inside a call runs in that call's section: a throw there gives its own fallback and
// leaves the outer call going, still inside its section until it returns.
TEST(Guarded, ANestedGuardRunsInTheOuterCallsSection) {
  EXPECT_FALSE(qo::CallSection::Inside());
  const int outer = qo::Guarded<int>(0, [] {
    EXPECT_TRUE(qo::CallSection::Inside());
    const int inner = qo::Guarded<int>(5, []() -> int { throw std::bad_alloc(); });
    EXPECT_TRUE(qo::CallSection::Inside());
    qo::GuardedVoid([] { EXPECT_TRUE(qo::CallSection::Inside()); });
    return inner + 1;
  });
  EXPECT_EQ(outer, 6);
  EXPECT_FALSE(qo::CallSection::Inside());
}

// A thread cancelled inside a nested guard leaves its call as it ends: nothing retired
// afterwards waits for it.
TEST(Guarded, AThreadCancelledInANestedGuardLeavesItsCall) {
  EXPECT_EQ(ThreadEndValue([](void*) -> void* {
              qo::Guarded<int>(0, [] {
                return qo::Guarded<int>(0, []() -> int {
                  pthread_exit(reinterpret_cast<void*>(42));  // unwinds through both guards
                });
              });
              return nullptr;
            }),
            reinterpret_cast<void*>(42));
  static std::atomic<bool> freed{false};
  static int value = 0;
  qo::RetireWhenUnread(&value, [](void*) { freed = true; });
  EXPECT_TRUE(freed);
}

}  // namespace
