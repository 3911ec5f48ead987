// SPDX-License-Identifier: MIT
// The descriptions of the rest of the computer, on a fixed profile (two GPUs, two disks, the
// firmware, a hypervisor) and on the laptop fake root of the host tests, beside the floor
// SnprintfBaseline (bus_speed_bench.cc) of the same run. On the host root graphics is read once
// per host machine and storage afresh each call (a few small sysfs reads a disk).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

constexpr const char kComputerProfile[] = R"({"registry": {
  "IODeviceTree:/graphics": {"gpu-ids": {"hex": "1f4a3e92 1e2b1c8d"},
                             "gpu-names": {"strings": ["Tivworks Tivra 620", "HDV Vireo HX 40"]},
                             "gpu-kinds": {"strings": ["integrated", "discrete"]}},
  "IODeviceTree:/storage": {"disk-sizes": {"hex": "000000773C256000 000001D1C1116000"},
                            "disk-kinds": {"strings": ["SSD", "HDD"]},
                            "disk-models": {"strings": ["TIV NV512", "HALVERN HD2000"]}},
  "IODeviceTree:/efi": {"firmware-vendor": "Halvern", "firmware-version": "1.24.0",
                        "firmware-date": "2023-05-12"},
  "IOService:/": {"hypervisor": "kvm"}}})";

void UseComputerProfile() {
  char error[256];
  if (!QoSetupUseMachineProfileText(kComputerProfile, sizeof kComputerProfile - 1, error,
                                    sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
}

template <QoStringRef (*Copy)()>
void ComputerText(benchmark::State& state) {
  if (state.thread_index() == 0) UseComputerProfile();
  for (auto _ : state) {
    QoStringRef text = Copy();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

template <QoStringRef (*Copy)()>
void LaptopRootText(benchmark::State& state) {
  const std::string root = std::string(QVN_BENCH_SOURCE_DIR) + "/tests/host/roots/laptop";
  QoSetupUseHostMachine(root.c_str());
  QoSetupSetPreferredLanguages("en");
  for (auto _ : state) {
    QoStringRef text = Copy();
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
  QoSetupUseHostMachine("/");
}

BENCHMARK(ComputerText<QVN_CopyGraphicsDescription>);
BENCHMARK(ComputerText<QVN_CopyGraphicsDescription>)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(ComputerText<QVN_CopyStorageDescription>);
BENCHMARK(ComputerText<QVN_CopyStorageDescription>)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(ComputerText<QVN_CopyFirmwareDescription>);
BENCHMARK(ComputerText<QVN_CopyVirtualizationDescription>);
BENCHMARK(LaptopRootText<QVN_CopyGraphicsDescription>);
BENCHMARK(LaptopRootText<QVN_CopyStorageDescription>);
BENCHMARK(LaptopRootText<QVN_CopyFirmwareDescription>);
BENCHMARK(LaptopRootText<QVN_CopyVirtualizationDescription>);

}  // namespace
