// SPDX-License-Identifier: MIT
// A thread cancelled inside a call ends as cancelled: the unwind passes every guard at the C
// boundary (swallowing it aborts the process), and a once-only fill it cut short is made by the
// next caller instead of waiting for ever.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "every_function.h"
#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fresh_process.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::atomic<long> gCallsMade{0};

void* CallForEver(void*) {
#if defined(__SANITIZE_ADDRESS__)
  // The results this caller holds when it is cancelled are its own to lose, not leaks of ours.
  __lsan_disable();
#endif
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

#if defined(__SANITIZE_ADDRESS__)
// GCC 12's AddressSanitizer unpoisons the stack at each landing pad of an unwind through its own
// sigaltstack interceptor, which checks its output on the stack first and then fails its own
// CHECK describing what the unwound frames left poisoned there (later runtimes call the kernel
// directly). The fresh processes started while this lives run with that one interceptor's
// check suppressed.
class UnwindInterceptorUnchecked {
 public:
  UnwindInterceptorUnchecked() {
    const char* given = std::getenv("ASAN_OPTIONS");
    if (given != nullptr) before_ = given;
    std::ofstream(file_) << "interceptor_name:sigaltstack\n";
    const std::string options =
        (before_ && !before_->empty() ? *before_ + ":" : "") + "suppressions=" + file_;
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  }
  ~UnwindInterceptorUnchecked() {
    if (before_) {
      ::setenv("ASAN_OPTIONS", before_->c_str(), 1);
    } else {
      ::unsetenv("ASAN_OPTIONS");
    }
  }
  UnwindInterceptorUnchecked(const UnwindInterceptorUnchecked&) = delete;
  UnwindInterceptorUnchecked& operator=(const UnwindInterceptorUnchecked&) = delete;

 private:
  qvn_test::ScratchDirectory scratch_;
  const std::string file_ = (scratch_.path() / "asan.supp").string();
  std::optional<std::string> before_;
};
#endif

TEST(HostCancel, ACancelledCallerEndsCancelledAndTheProcessGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  const UnwindInterceptorUnchecked unchecked;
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
