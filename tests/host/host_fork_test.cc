// SPDX-License-Identifier: MIT
// A child forked while other threads make their first calls can call every function: a
// once-only fill or lock that another thread held at the fork is made afresh in the child,
// not waited on for ever (the thread that held it does not exist there). And a fork never waits
// for another thread's call, which may itself wait on the forking thread.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "every_function.h"
#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fresh_process.h"

namespace {

// Seconds a child may take for every function before it counts as hung.
constexpr unsigned kChildSeconds = 20;

// Waits for `child`; its exit status, or -1 when it was killed (by the alarm, mostly).
int ExitStatus(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a process of its own that has made no call yet: threads make their first calls, and a
// child forked after `delay` calls every function. 0 when the child finished.
int ForkDuringFirstCalls(const host_test::FakeRoot* root, std::chrono::microseconds delay) {
  pid_t parent = ::fork();
  if (parent != 0) return ExitStatus(parent);
  if (root != nullptr) root->Use();
  std::vector<std::thread> callers;
  for (int index = 0; index < 4; ++index) {
    callers.emplace_back([] { qvn_fuzz::CallEveryFunction(); });
  }
  // The child says it is done through a pipe: its exit status alone would also carry what a
  // sanitizer reports about the threads it was forked without.
  int done[2];
  if (::pipe(done) != 0) ::_exit(2);
  std::this_thread::sleep_for(delay);
  pid_t child = ::fork();
  if (child == 0) {
    ::alarm(kChildSeconds);
    qvn_fuzz::CallEveryFunction();
    char finished = 1;
    ::_exit(::write(done[1], &finished, 1) == 1 ? 0 : 3);
  }
  ::close(done[1]);
  (void)ExitStatus(child);
  char finished = 0;
  const bool called_everything = ::read(done[0], &finished, 1) == 1 && finished == 1;
  for (std::thread& caller : callers) caller.join();
  ::_exit(called_everything ? 0 : 1);
}

TEST(ForkDuringFirstCalls, EveryChildCallsEveryFunction) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // GCC 12's AddressSanitizer and ThreadSanitizer do not hold their allocators' locks across
  // fork (glibc's malloc does): a child forked while another thread allocates anywhere can wait
  // on them for ever. Since a fork no longer waits for the other threads' calls, the threads
  // here are allocating when it comes.
  GTEST_SKIP() << "the sanitizers' allocators of this compiler are not fork-safe themselves";
#endif
  qvn_test::RunInFreshProcess([] {
    host_test::FakeRoot root;
    root.Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Tiv Core 9\n");
    root.Write("sys/class/dmi/id/product_name", "Tiv Forge\n");
    for (int trial = 0; trial < 40; ++trial) {
      const auto delay = std::chrono::microseconds(trial * 25);
      EXPECT_EQ(ForkDuringFirstCalls(trial % 2 == 0 ? nullptr : &root, delay), 0)
          << "trial " << trial << ", forked after " << delay.count() << " us";
    }
  });
}

// Another thread's call waits in the writer hook for a lock the forking thread holds (as a
// Python hook waits for the interpreter lock that os.fork holds): the fork returns at once, and
// the child calls every function. A fork that waited for the call would wait for ever; the
// alarm then ends the process and the test fails.
std::mutex gHeldByTheForkingThread;
std::atomic<bool> gInTheHook{false};

void WaitForTheForkingThread(QoWriter, const char*, void*) {
  gInTheHook = true;
  const std::lock_guard<std::mutex> wait(gHeldByTheForkingThread);
}

TEST(ForkWhileACallWaitsOnTheForkingThread, ForkReturnsAndTheChildCallsEveryFunction) {
  qvn_test::RunInFreshProcess([] {
    ::alarm(kChildSeconds);
    const std::string profile = std::string(QVN_TEST_SOURCE_DIR) + "/profiles/tiv-pilot.json";
    ASSERT_TRUE(QoSetupUseMachineProfileFile(profile.c_str(), nullptr, 0));  // no host UUID
    QoSetupSetWriterHook(WaitForTheForkingThread, nullptr);
    gHeldByTheForkingThread.lock();
    std::thread caller([] { QoRelease(QVN_CopyHostUUID()); });  // says so through the hook
    while (!gInTheHook) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pid_t child = ::fork();
    if (child == 0) {
      QoSetupSetWriterHook([](QoWriter, const char*, void*) {}, nullptr);
      qvn_fuzz::CallEveryFunction();
      ::_exit(0);
    }
    gHeldByTheForkingThread.unlock();
    caller.join();
    QoSetupSetWriterHook(nullptr, nullptr);
    EXPECT_EQ(ExitStatus(child), 0);
  });
}

}  // namespace
