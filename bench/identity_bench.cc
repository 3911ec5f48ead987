// SPDX-License-Identifier: MIT
// The machine-identity functions on a fixed sample machine (a 10-character serial, so the
// configuration code goes through the merged config-code dictionary).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

// Times the identity calls on one profile read from a file, which each benchmark loads before its
// loop so that the load is not timed and no earlier benchmark's machine is measured. Strings from
// Copy functions are released in the iteration, the unique identifier is read inside a pool, and
// plain values are only kept from the optimiser.
void UseIdentityMachine() {
  const std::string path =
      std::string(QVN_BENCH_SOURCE_DIR) + "/profiles/tiv-forge-config-lookup.json";
  char error[256];
  if (!QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetPreferredLanguages("en");
}

// The function is a template argument, so the call is direct and its name appears in the
// benchmark's name.
template <QoStringRef (*Copy)()>
void OwnedText(benchmark::State& state) {
  // The machine is shared by the whole process, so one thread loads it. The others wait at the
  // start of the loop, where the library holds all threads until each has arrived.
  if (state.thread_index() == 0) UseIdentityMachine();
  for (auto _ : state) {
    QoStringRef text = Copy();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

void ModelName(benchmark::State& state, QVNBoolean raw) {
  UseIdentityMachine();
  for (auto _ : state) {
    QoStringRef text = QVN_CopyComputerModelName(raw);
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

void ComputerUniqueIdentifier(benchmark::State& state) {
  UseIdentityMachine();
  for (auto _ : state) {
    QoPoolToken pool = QoPoolPush();
    // The value is used before the pop, while the pool still holds what the call put there.
    benchmark::DoNotOptimize(QVN_GetComputerUniqueIdentfier());
    QoPoolPop(pool);
  }
}

void PlatformFeature(benchmark::State& state, uint32_t mask) {
  UseIdentityMachine();
  for (auto _ : state) benchmark::DoNotOptimize(QVN_IsPlatformFeatureEnabled(mask));
}

void MemoryUpgradable(benchmark::State& state) {
  UseIdentityMachine();
  for (auto _ : state) benchmark::DoNotOptimize(QVN_PhysicalMemoryIsUpgradable());
}

BENCHMARK_CAPTURE(ModelName, raw, 1);
BENCHMARK_CAPTURE(ModelName, localized, 0);
BENCHMARK(OwnedText<QVN_CopyIOPlatformSerialNumberString>);
BENCHMARK(OwnedText<QVN_CopyFormattedSerialNumber>);
BENCHMARK(OwnedText<QVN_CopyMachineConfigurationCode>);
// Runs with 1, 2, 4 and 8 threads, judged by wall-clock time.
BENCHMARK(OwnedText<QVN_CopyMachineConfigurationCode>)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(ComputerUniqueIdentifier);
BENCHMARK(OwnedText<QVN_CopyHostUUID>);
BENCHMARK_CAPTURE(PlatformFeature, mask2_model_rule, 2u);
BENCHMARK_CAPTURE(PlatformFeature, mask4, 4u);
BENCHMARK(MemoryUpgradable);

}  // namespace
