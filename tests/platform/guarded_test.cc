// SPDX-License-Identifier: MIT
// The exception rule without a call section: a throw gives the fallback, a thread's cancellation
// passes through to end the thread, and no call section is entered.
#include <gtest/gtest.h>
#include <pthread.h>

#include <new>

#include "qo/guarded.hpp"

namespace {

TEST(GuardedOutsideCalls, AThrowGivesTheFallbackAndNoSectionIsEntered) {
  EXPECT_EQ(qo::GuardedOutsideCalls<int>(7, []() -> int { throw std::bad_alloc(); }), 7);
  EXPECT_EQ(qo::GuardedOutsideCalls<int>(7, [] { return 3; }), 3);
  // Inside a call the body still runs in that call's section, not in one of its own.
  qo::Guarded<int>(0, [] {
    EXPECT_FALSE(qo::CallSection::Nested());
    qo::GuardedOutsideCalls<int>(0, [] {
      EXPECT_FALSE(qo::CallSection::Nested());
      return 0;
    });
    return 0;
  });
}

TEST(GuardedOutsideCalls, ACancelledThreadEndsCancelled) {
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, nullptr,
                [](void*) -> void* {
                  qo::GuardedOutsideCalls<int>(0, []() -> int {
                    pthread_exit(reinterpret_cast<void*>(42));  // unwinds through the guard
                  });
                  return nullptr;
                },
                nullptr),
            0);
  void* result = nullptr;
  ASSERT_EQ(pthread_join(thread, &result), 0);
  EXPECT_EQ(result, reinterpret_cast<void*>(42));
}

}  // namespace
