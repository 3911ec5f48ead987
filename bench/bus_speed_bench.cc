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

// The floor every benchmark is read against: the same text made the plain way, the number and
// the text each with snprintf, then a string object of it (one heap copy).
void SnprintfBaseline(benchmark::State& state) {
  volatile uint32_t megahertz = 2660;
  for (auto _ : state) {
    char number[16];
    char buffer[32];
    std::snprintf(number, sizeof number, "%.2f", megahertz / 1000.0);
    std::snprintf(buffer, sizeof buffer, "%s GHz", number);
    QoStringRef text = QoStringCreateWithCString(buffer, kQoStringEncodingUTF8);
    benchmark::DoNotOptimize(text);
    QoRelease(text);
  }
}

BENCHMARK_CAPTURE(BusSpeedDescription, GHz_en_US, "en_US", 2660000000u);
BENCHMARK_CAPTURE(BusSpeedDescription, GHz_de_DE, "de_DE", 2660000000u);
BENCHMARK_CAPTURE(BusSpeedDescription, MHz_en_US, "en_US", 133333333u);
BENCHMARK(SnprintfBaseline);
BENCHMARK(SnprintfBaseline)->ThreadRange(1, 8)->UseRealTime();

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
