// SPDX-License-Identifier: MIT
// A set-up call's cost with few threads, and after 4,000 threads have called and ended (1,000
// alive at a time): a call that scans what every thread ever left behind slows down with the
// threads a process has had; one bounded by the threads alive costs the same in both. Read
// against SnprintfBaseline.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <thread>
#include <vector>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

// Threads made so far by this benchmark, each of which made a call and ended.
int gThreadsEnded = 0;

void MakeThreadsThatCallAndEnd(int count) {
  constexpr int kAlive = 1000;
  while (gThreadsEnded < count) {
    pthread_barrier_t all_called;
    pthread_barrier_init(&all_called, nullptr, kAlive);
    std::vector<std::thread> threads;
    for (int index = 0; index < kAlive; ++index) {
      threads.emplace_back([&all_called] {
        QoRelease(QVN_CopyComputerModelName(0));
        pthread_barrier_wait(&all_called);  // all alive at once
      });
    }
    for (std::thread& thread : threads) thread.join();
    pthread_barrier_destroy(&all_called);
    gThreadsEnded += kAlive;
  }
}

void SetUpCallAfterThreads(benchmark::State& state) {
  MakeThreadsThatCallAndEnd(static_cast<int>(state.range(0)));
  int index = 0;
  for (auto _ : state) QoSetupSetCurrentLocale(++index % 2 == 0 ? "de_DE" : "en_US");
  QoSetupSetCurrentLocale(nullptr);
}

BENCHMARK(SetUpCallAfterThreads)->ArgName("threads_ended")->Arg(0)->Arg(4000);

}  // namespace
