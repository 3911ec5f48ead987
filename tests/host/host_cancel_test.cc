// SPDX-License-Identifier: MIT
// A thread cancelled inside a call ends as cancelled: the unwind passes every guard at the C
// boundary (swallowing it aborts the process), and a once-only fill it cut short is made by the
// next caller instead of waiting for ever.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "every_function.h"
#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fresh_process.h"

namespace {

std::atomic<long> gCallsMade{0};

void* CallForEver(void*) {
  for (;;) {
    qvn_fuzz::CallEveryFunction();
    gCallsMade.fetch_add(1, std::memory_order_relaxed);
  }
  return nullptr;
}

// Starts a thread calling every function, cancels it after `delay`, and tells how it ended.
void* CancelAfter(std::chrono::microseconds delay) {
  pthread_t caller;
  EXPECT_EQ(pthread_create(&caller, nullptr, &CallForEver, nullptr), 0);
  std::this_thread::sleep_for(delay);
  EXPECT_EQ(pthread_cancel(caller), 0);
  void* ended = nullptr;
  EXPECT_EQ(pthread_join(caller, &ended), 0);
  return ended;
}

void WriteSmallHost(const host_test::FakeRoot& root) {
  root.Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Tiv Core 9\ncpu MHz\t\t: 2400.000\n");
  root.Write("proc/meminfo", "MemTotal:       16384000 kB\n");
  root.Write("sys/devices/system/cpu/online", "0-3\n");
  root.Write("sys/class/dmi/id/product_name", "Tiv Forge\n");
  root.AddCPU(0, 0, 0);
}

TEST(HostCancel, ACancelledCallerEndsCancelledAndTheProcessGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC 12's AddressSanitizer cannot unwind a cancelled thread: its no-return hook, run at the
  // first landing pad of the forced unwind, checks the stack through the sigaltstack
  // interceptor and fails its own CHECK (a runtime fault, fixed in later runtimes).
  GTEST_SKIP() << "AddressSanitizer of this compiler cannot unwind a cancelled thread";
#endif
  qvn_test::RunInFreshProcess([] {
    host_test::FakeRoot root;
    WriteSmallHost(root);
    root.Use();
    // The first cancellations land in the first calls' fills, the later ones anywhere.
    for (int delay_us : {0, 50, 200, 1000, 3000, 3000, 10000}) {
      EXPECT_EQ(CancelAfter(std::chrono::microseconds(delay_us)), PTHREAD_CANCELED);
    }
    qvn_fuzz::CallEveryFunction();  // no fill is left half done
    QoStringRef model = QVN_CopyComputerModelName(0);
    EXPECT_NE(model, nullptr);
    QoRelease(model);
    QoSetupUseHostMachine(nullptr);
  });
}

}  // namespace
