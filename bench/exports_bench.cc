// SPDX-License-Identifier: MIT
// Every exported function once per iteration, on the sample tower profile and on the computer
// the benchmark runs on, and on the profile from eight threads at once. Read each beside
// SnprintfBaseline (bus_speed_bench.cc), measured in the same run: the ratio is the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

// Static initialisation walks a table of export names and captureless lambdas and registers three
// benchmarks for each entry: on the sample profile, on the host, and on the profile with eight
// threads. The machine, locale and languages are process-wide, so they are chosen in Setup
// callbacks, which the benchmark library runs before a run's threads start and outside the timing.
// RunExport then makes one call per iteration, and the lambda disposes of the result: Owned
// releases it, Kept only keeps it from being optimised away.
void UseTowerProfile(const benchmark::State&) {
  const std::string path = std::string(QVN_BENCH_SOURCE_DIR) + "/profiles/tiv-forge-tower.json";
  char error[256];
  // A failed load ends the process, since going on would time whatever machine was in use before
  // under this profile's name.
  if (!QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetCurrentLocale("en_US");
  QoSetupSetPreferredLanguages("en");
}

// Replaces the profile an earlier benchmark left in use. Locale and languages are set again to the
// same values as for the profile, so the two variants differ only in the machine.
void UseHost(const benchmark::State&) {
  QoSetupUseHostMachine(nullptr);
  QoSetupSetCurrentLocale("en_US");
  QoSetupSetPreferredLanguages("en");
}

// Consumes the caller's reference. The release falls inside the timed iteration, so the figure
// covers the string's whole life.
void Owned(QoStringRef text) {
  benchmark::DoNotOptimize(text);
  QoRelease(text);
}
// For numbers, and for strings the caller does not release; those must get here before their pool
// is popped.
template <class Value>
void Kept(Value value) {
  benchmark::DoNotOptimize(value);
}

// The 28 exports, with the arguments `qvn call` is given for them in the performance notes.
const std::vector<std::pair<const char*, void (*)()>>& Exports() {
  // A function-local static is built on first use, so the table is ready when the initialiser of
  // `registered` asks for it. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  static const std::vector<std::pair<const char*, void (*)()>> calls = {
      {"QVN_BusSpeedInHz", [] { Kept(QVN_BusSpeedInHz()); }},
      {"QVN_CopyBusSpeedDescription", [] { Owned(QVN_CopyBusSpeedDescription(2660000000u)); }},
      {"QVN_CopyCurrentBusSpeedDescription", [] { Owned(QVN_CopyCurrentBusSpeedDescription()); }},
      {"QVN_CopyCPUKind", [] { Owned(QVN_CopyCPUKind(false)); }},
      {"QVN_NumberOfCPUs", [] { Kept(QVN_NumberOfCPUs()); }},
      {"QVN_CPUSpeedInHz", [] { Kept(QVN_CPUSpeedInHz()); }},
      {"QVN_CopyCPUDescription", [] { Owned(QVN_CopyCPUDescription(8, 3700000000u, nullptr)); }},
      {"QVN_CopyCurrentCPUDescription", [] { Owned(QVN_CopyCurrentCPUDescription()); }},
      {"QVN_GetCurrentCPUDescriptionWithFormat",
       [] {
         // A pool for each call, so that what the call leaves in it goes at the pop instead of
         // adding up over the iterations.
         QoPoolToken pool = QoPoolPush();
         Kept(QVN_GetCurrentCPUDescriptionWithFormat(0));
         QoPoolPop(pool);
       }},
      {"QVN_GetLocalizedCPUDescriptionForCPUDescription",
       [] {
         QoPoolToken pool = QoPoolPush();
         // The constant string is made inside the iteration too, so its cost is part of this
         // figure.
         Kept(QVN_GetLocalizedCPUDescriptionForCPUDescription(QoStringMakeConstant("Xeon")));
         QoPoolPop(pool);
       }},
      {"QVN_GetLocalizedMarketingName",
       [] {
         QoPoolToken pool = QoPoolPush();
         Kept(QVN_GetLocalizedMarketingName());
         QoPoolPop(pool);
       }},
      {"QVN_PhysicalMemorySize", [] { Kept(QVN_PhysicalMemorySize()); }},
      {"QVN_CopyRAMDescription", [] { Owned(QVN_CopyRAMDescription(34359738368ull)); }},
      {"QVN_CopyDiskSizeDescription", [] { Owned(QVN_CopyDiskSizeDescription(500107862016ull)); }},
      {"QVN_CopyCurrentRAMDescription", [] { Owned(QVN_CopyCurrentRAMDescription()); }},
      {"QVN_CopyCurrentRAMDescriptionWithType",
       [] { Owned(QVN_CopyCurrentRAMDescriptionWithType()); }},
      {"QVN_CopyComputerModelName", [] { Owned(QVN_CopyComputerModelName(false)); }},
      {"QVN_CopyIOPlatformSerialNumberString",
       [] { Owned(QVN_CopyIOPlatformSerialNumberString()); }},
      {"QVN_CopyFormattedSerialNumber", [] { Owned(QVN_CopyFormattedSerialNumber()); }},
      {"QVN_CopyMachineConfigurationCode", [] { Owned(QVN_CopyMachineConfigurationCode()); }},
      {"QVN_GetComputerUniqueIdentfier",
       [] {
         QoPoolToken pool = QoPoolPush();
         Kept(QVN_GetComputerUniqueIdentfier());
         QoPoolPop(pool);
       }},
      {"QVN_CopyHostUUID", [] { Owned(QVN_CopyHostUUID()); }},
      {"QVN_IsPlatformFeatureEnabled", [] { Kept(QVN_IsPlatformFeatureEnabled(2u)); }},
      {"QVN_PhysicalMemoryIsUpgradable", [] { Kept(QVN_PhysicalMemoryIsUpgradable()); }},
      {"QVN_CopyGraphicsDescription", [] { Owned(QVN_CopyGraphicsDescription()); }},
      {"QVN_CopyStorageDescription", [] { Owned(QVN_CopyStorageDescription()); }},
      {"QVN_CopyFirmwareDescription", [] { Owned(QVN_CopyFirmwareDescription()); }},
      {"QVN_CopyVirtualizationDescription", [] { Owned(QVN_CopyVirtualizationDescription()); }},
  };
  return calls;
}

// The call through the pointer adds the same small cost to each export.
void RunExport(benchmark::State& state, void (*call)()) {
  for (auto _ : state) call();
}

// Registered before main runs: Export/<function>/{profile,host}, and on the profile with
// eight threads.
const bool registered = [] {
  for (const auto& [name, call] : Exports()) {
    const std::string base = std::string("Export/") + name;
    // The temporary name only has to last for this statement, as the library keeps its own copy.
    benchmark::RegisterBenchmark((base + "/profile").c_str(), RunExport, call)
        ->Setup(UseTowerProfile);
    benchmark::RegisterBenchmark((base + "/host").c_str(), RunExport, call)->Setup(UseHost);
    // Shares its base name with the first registration; the library appends
    // "/real_time/threads:8", which keeps the two apart in the report.
    benchmark::RegisterBenchmark((base + "/profile").c_str(), RunExport, call)
        ->Setup(UseTowerProfile)
        ->Threads(8)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
