// SPDX-License-Identifier: MIT
// The bus-speed text against a baseline that makes the same text with snprintf, in one binary,
// so the ratio of the two is read from one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "qo/qo.h"
#include "quorvane.h"

namespace {

constexpr const char* kProfile = R"({"kernel": {"6.14": 2660000000}})";

void UseBenchMachine(const char* locale) {
  char error[256];
  if (!QoSetupUseMachineProfileText(kProfile, std::strlen(kProfile), error, sizeof error)) {
    std::fprintf(stderr, "bench profile: %s\n", error);
    std::abort();
  }
  QoSetupSetCurrentLocale(locale);
}

void BusSpeedDescription(benchmark::State& state, const char* locale, uint32_t hz) {
  UseBenchMachine(locale);
  for (auto _ : state) {
    QoStringRef text = QVN_CopyBusSpeedDescription(hz);
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

// The same text made the plain way: snprintf into a buffer, then a string object of it.
void SnprintfBaseline(benchmark::State& state) {
  for (auto _ : state) {
    char buffer[32];
    const double gigahertz = 2660 / 1000.0;
    std::snprintf(buffer, sizeof buffer, "%.2f GHz", gigahertz);
    QoStringRef text = QoStringCreateWithCString(buffer, kQoStringEncodingUTF8);
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

BENCHMARK_CAPTURE(BusSpeedDescription, GHz_en_US, "en_US", 2660000000u);
BENCHMARK_CAPTURE(BusSpeedDescription, GHz_de_DE, "de_DE", 2660000000u);
BENCHMARK_CAPTURE(BusSpeedDescription, MHz_en_US, "en_US", 133333333u);
BENCHMARK(SnprintfBaseline);

void BusSpeedDescriptionThreads(benchmark::State& state) {
  if (state.thread_index() == 0) UseBenchMachine("en_US");
  for (auto _ : state) {
    QoStringRef text = QVN_CopyBusSpeedDescription(2660000000u);
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}
BENCHMARK(BusSpeedDescriptionThreads)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
