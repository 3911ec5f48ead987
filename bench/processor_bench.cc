// SPDX-License-Identifier: MIT
// The processor functions on a fixed machine: each export once per iteration, and the current
// description (the cache hit path of the kind lookup) across threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

constexpr const char* kProcessorProfile = R"({
  "kernel": {"machdep.cpu.core_count": 4, "hw.packages": 2, "hw.cpufrequency": 2000000000,
             "hw.cpufrequency_max": 2660000000},
  "registry": {"IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}}}})";

void UseProcessorMachine() {
  char error[256];
  if (!QoSetupUseMachineProfileText(kProcessorProfile, std::strlen(kProcessorProfile), error,
                                    sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetCurrentLocale("en_US");
  QoSetupSetPreferredLanguages("en");
}

template <class Call>
void OwnedResult(benchmark::State& state, Call call) {
  UseProcessorMachine();
  for (auto _ : state) {
    QoStringRef text = call();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

// For Get functions, whose result is not released by the caller. It is used before the pop, and a
// pool per iteration keeps memory from growing with the iteration count.
template <class Call>
void PooledResult(benchmark::State& state, Call call) {
  UseProcessorMachine();
  for (auto _ : state) {
    QoPoolToken pool = QoPoolPush();
    benchmark::DoNotOptimize(call());
    QoPoolPop(pool);
  }
}

void CopyCPUKind(benchmark::State& state) {
  OwnedResult(state, [] { return QVN_CopyCPUKind(false); });
}
void NumberOfCPUs(benchmark::State& state) {
  UseProcessorMachine();
  for (auto _ : state) benchmark::DoNotOptimize(QVN_NumberOfCPUs());
}
void CPUSpeedInHz(benchmark::State& state) {
  UseProcessorMachine();
  for (auto _ : state) benchmark::DoNotOptimize(QVN_CPUSpeedInHz());
}
void CopyCPUDescription(benchmark::State& state) {
  // Made before the loop, so the timing covers only the description. The lambda captures the
  // reference, and OwnedResult releases the result but not this argument.
  QoStringRef kind = QoStringMakeConstant("Quad-Core Intel Xeon");
  OwnedResult(state, [kind] { return QVN_CopyCPUDescription(2, 2660000000u, kind); });
}
void CopyCurrentCPUDescription(benchmark::State& state) {
  OwnedResult(state, [] { return QVN_CopyCurrentCPUDescription(); });
}
void GetCurrentCPUDescriptionWithFormat(benchmark::State& state) {
  // The library passes arguments as signed 64-bit numbers; the values registered below fit in 32
  // bits, so the cast loses nothing.
  const auto format = static_cast<uint32_t>(state.range(0));
  PooledResult(state, [format] { return QVN_GetCurrentCPUDescriptionWithFormat(format); });
}
void GetLocalizedCPUDescription(benchmark::State& state) {
  QoStringRef description = QoStringMakeConstant("Quad-Core Intel Xeon Korvix");
  PooledResult(state, [description] {
    return QVN_GetLocalizedCPUDescriptionForCPUDescription(description);
  });
}
void GetLocalizedMarketingName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QVN_GetLocalizedMarketingName());
}

BENCHMARK(CopyCPUKind);
BENCHMARK(NumberOfCPUs);
BENCHMARK(CPUSpeedInHz);
BENCHMARK(CopyCPUDescription);
BENCHMARK(CopyCurrentCPUDescription);
// One benchmark for each format value, named by its decimal form: 0x10002 is 2 with bit 16 set and
// shows as /65538.
BENCHMARK(GetCurrentCPUDescriptionWithFormat)->Arg(0)->Arg(2)->Arg(0x10002);
BENCHMARK(GetLocalizedCPUDescription);
BENCHMARK(GetLocalizedMarketingName);

void CopyCurrentCPUDescriptionThreads(benchmark::State& state) {
  // Thread 0 installs the machine while the others are held at the start of the loop, so no thread
  // asks for the description before the profile is in place.
  if (state.thread_index() == 0) UseProcessorMachine();
  for (auto _ : state) {
    QoStringRef text = QVN_CopyCurrentCPUDescription();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}
BENCHMARK(CopyCurrentCPUDescriptionThreads)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
