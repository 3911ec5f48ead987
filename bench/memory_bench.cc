// SPDX-License-Identifier: MIT
// The memory and disk size texts and the memory lines with speed and type, on a fixed machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

// Times the size texts on fixed byte counts and the current-memory calls on the inline profile,
// which gives 8589934592 bytes (8 x 2^30) and four entries each for speed, type and slot name. The
// string benchmarks pass a lambda to MakeAndRelease, which installs the machine before its loop
// and then makes and releases one string per iteration. PhysicalMemorySize returns a number, so it
// has a loop of its own with nothing to release.
constexpr const char* kMemoryProfile = R"({"kernel": {"6.24": 8589934592, "hw.cpufamily": 1},
  "registry": {"IODeviceTree:/memory": {
    "dimm-speeds": {"strings": ["1600 MHz", "1600 MHz", "1600 MHz", "1600 MHz"]},
    "dimm-types": {"strings": ["DDR3", "DDR3", "DDR3", "DDR3"]},
    "slot-names": {"parts": [{"hex": "00000000"},
                             {"strings": ["DIMM0/BANK 0", "DIMM0/BANK 1", "DIMM1/BANK 0", "DIMM1/BANK 1"]}]},
    "reg": {"hex": "00000080 00000000 00000000 00000000"}}}})";

void UseBenchMachine() {
  char error[256];
  // The profile is a pointer here, so its length has to come from strlen; sizeof would give the
  // size of the pointer.
  if (!QoSetupUseMachineProfileText(kMemoryProfile, std::strlen(kMemoryProfile), error,
                                    sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetCurrentLocale("en_US");
}

// Taking the callable by its own type lets the compiler inline it, so the wrapper adds little to
// the figure.
template <class Make>
void MakeAndRelease(benchmark::State& state, Make make) {
  UseBenchMachine();
  for (auto _ : state) {
    QoStringRef text = make();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

void PhysicalMemorySize(benchmark::State& state) {
  UseBenchMachine();
  for (auto _ : state) benchmark::DoNotOptimize(QVN_PhysicalMemorySize());
}
BENCHMARK(PhysicalMemorySize);

void RAMDescription(benchmark::State& state, uint64_t bytes) {
  MakeAndRelease(state, [bytes] { return QVN_CopyRAMDescription(bytes); });
}
BENCHMARK_CAPTURE(RAMDescription, MB, uint64_t{536870912});
// 3326083072 / 2^30 is 3.09765625, so this size leaves a fraction to format, while 536870912 above
// is exactly 512 x 2^20.
BENCHMARK_CAPTURE(RAMDescription, GB_two_digits, uint64_t{3326083072});

void DiskSizeDescription(benchmark::State& state, uint64_t bytes) {
  MakeAndRelease(state, [bytes] { return QVN_CopyDiskSizeDescription(bytes); });
}
BENCHMARK_CAPTURE(DiskSizeDescription, GB, uint64_t{500000000000});
// The largest 64-bit value, about 18.4 x 10^18. The u suffix is needed because the literal does
// not fit a signed 64-bit type.
BENCHMARK_CAPTURE(DiskSizeDescription, EB, uint64_t{18446744073709551615u});

void CurrentRAMDescription(benchmark::State& state) {
  MakeAndRelease(state, [] { return QVN_CopyCurrentRAMDescription(); });
}
BENCHMARK(CurrentRAMDescription);

void CurrentRAMDescriptionWithType(benchmark::State& state) {
  MakeAndRelease(state, [] { return QVN_CopyCurrentRAMDescriptionWithType(); });
}
BENCHMARK(CurrentRAMDescriptionWithType);

}  // namespace
