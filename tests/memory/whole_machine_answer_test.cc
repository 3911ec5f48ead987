// SPDX-License-Identifier: MIT
// A call reads one machine from start to end: while another thread switches machines, every
// answer is one machine's, never one machine's size with the other's speed. The switches also
// free the machines they replace while the readers run (checked under ASan and TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "memory/memory_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_memory_test::MemoryMachine;

class WholeMachineAnswer : public qvn_memory_test::MemoryTest {};

TEST_F(WholeMachineAnswer, SizeAndSpeedComeFromOneMachine) {
  const std::string machines[] = {
      MemoryMachine(R"("dimm-speeds": {"strings": ["2400 MHz"]})", "1", "17179869184"),
      MemoryMachine(R"("dimm-speeds": {"strings": ["1867 MHz"]})", "1", "34359738368")};
  qvn_test::UseProfile(machines[0]);
  std::atomic<bool> stop{false};
  std::atomic<long> answers{0};
  std::atomic<long> torn{0};
  std::vector<std::thread> readers;
  for (int index = 0; index < 4; ++index) {
    readers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        std::string line = qvn_test::Take(QVN_CopyCurrentRAMDescription());
        if (line != "16 GB 2400 MHz" && line != "32 GB 1867 MHz") ++torn;
        ++answers;
      }
    });
  }
  while (answers.load() < 8) std::this_thread::yield();
  for (int round = 0; round < 2000; ++round) qvn_test::UseProfile(machines[round % 2]);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << answers.load() << " answers";
}

}  // namespace
