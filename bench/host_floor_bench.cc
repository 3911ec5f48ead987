// SPDX-License-Identifier: MIT
// The floor the host machine's calls are read against (Export/<function>/host): one read of the
// first 4 KiB of /proc/cpuinfo, as a program that wanted only the processor's text would do.
// Every host call that read cpuinfo afresh would cost at least this much.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void CPUInfoReadBaseline(benchmark::State& state) {
  char buffer[4096];
  for (auto _ : state) {
    int fd = ::open("/proc/cpuinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("/proc/cpuinfo cannot be read");
      break;
    }
    benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
    ::close(fd);
  }
}
BENCHMARK(CPUInfoReadBaseline);

}  // namespace
