// SPDX-License-Identifier: MIT
// Many threads asking for the processor at once, on a processor that changes under them.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "processor_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"
#include "support/profile_builder.h"

namespace {

using qvn_test::ProcessorMachine;

ProcessorMachine Machine(const std::string& cpuTypeHex, int cores) {
  ProcessorMachine machine;
  machine.cpuType = qvn_test::Hex(cpuTypeHex).dump();
  machine.kernel = {{"machdep.cpu.core_count", std::to_string(cores)},
                    {"hw.packages", "1"},
                    {"hw.cpufrequency_max", "2660000000"}};
  return machine;
}

TEST(ProcessorConcurrency, FirstCallsRaceWhileTheProcessorChanges) {
  qvn_test::UseEnglishTextsAndNumbers();
  qvn_test::UseShippedBundle();
  // The type code and the core count are read separately, so a lookup may pair the code of
  // one machine with the count of the other: each pairing is a row of its own.
  const std::string machines[] = {Machine("0107", 4).Json(), Machine("0106", 2).Json()};
  const std::set<std::string> kinds = {"Quad-Core Intel Core i7", "Dual-Core Intel Core i5",
                                       "Dual-Core Intel Core i7", "Quad-Core Intel Core i5"};
  qvn_test::UseProfile(machines[0]);

  constexpr int kThreads = 12;
  constexpr int kCalls = 200;
  std::latch start(kThreads + 1);
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kCalls; ++i) {
        qvn_test::PoolScope pool;
        if ((t + i) % 2 == 0) {
          const std::string text = qvn_test::Take(QVN_CopyCurrentCPUDescription());
          const bool known = text.rfind("2.66 GHz ", 0) == 0 && kinds.count(text.substr(9));
          if (!known) ++wrong;
        } else {
          const std::string text = qvn_test::Take(QVN_CopyCPUKind((t & 1) != 0));
          if (!kinds.count(text)) ++wrong;
        }
      }
    });
  }
  std::thread switcher([&] {
    start.arrive_and_wait();
    char error[256];
    for (int i = 0; !done.load(); ++i) {
      const std::string& json = machines[i % 2];
      EXPECT_TRUE(QoSetupUseMachineProfileText(json.data(), json.size(), error, sizeof error));
      std::this_thread::yield();
    }
  });
  for (std::thread& thread : threads) thread.join();
  done = true;
  switcher.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
