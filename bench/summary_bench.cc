// SPDX-License-Identifier: MIT
// The whole summary in one call, QVN_CopyComputerSummary("json") as a program that shows the
// computer asks for it, on the sample profile tiv-forge-tower.json and on the computer the
// benchmark runs on; beside the floors SnprintfBaseline (bus_speed_bench.cc) and, for the host,
// CPUInfoReadBaseline (host_floor_bench.cc) of the same run. The summary asks some thirty
// functions and the record of sources, so it costs tens of the floor's single texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

void Quiet(QoWriter, const char*, void*) {}

void Summary(benchmark::State& state, const char* form) {
  QoSetupSetWriterHook(Quiet, nullptr);  // a profile without a UUID says so on every call
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
  for (auto _ : state) {
    QoStringRef summary = QVN_CopyComputerSummary(form);
    benchmark::DoNotOptimize(summary);
    QoRelease(summary);
  }
  QoSetupSetWriterHook(nullptr, nullptr);
}

void SummaryOnProfile(benchmark::State& state, const char* form) {
  const std::string profile = std::string(QVN_BENCH_SOURCE_DIR) + "/profiles/tiv-forge-tower.json";
  char error[256];
  if (!QoSetupUseMachineProfileFile(profile.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  Summary(state, form);
  QoSetupUseHostMachine("/");
}

void SummaryOnHost(benchmark::State& state, const char* form) {
  QoSetupUseHostMachine("/");
  Summary(state, form);
}

BENCHMARK_CAPTURE(SummaryOnProfile, json, "json");
BENCHMARK_CAPTURE(SummaryOnProfile, text, "text");
BENCHMARK_CAPTURE(SummaryOnHost, json, "json");

}  // namespace
