// SPDX-License-Identifier: MIT
// Processor clock from cpufreq of cpu0, which reports kilohertz.
#include "machine/host_linux/host_facts.h"

namespace qo::machine {
namespace {

std::optional<uint64_t> ReadKilohertzAsHertz(const HostFiles& files, const char* file) {
  std::optional<uint64_t> kilohertz =
      files.ReadUnsigned(std::string("sys/devices/system/cpu/cpu0/cpufreq/") + file);
  // Zero counts as no reading. The upper bound keeps the multiplication within 64 bits: 2800000
  // kHz passes and becomes 2800000000 Hz, while a value above UINT64_MAX / 1000 would wrap around
  // to a wrong clock.
  if (!kilohertz || *kilohertz == 0 || *kilohertz > UINT64_MAX / 1000) return std::nullopt;
  return *kilohertz * 1000;
}

}  // namespace

std::optional<uint64_t> ReadBaseFrequencyHz(const HostFiles& files) {
  return ReadKilohertzAsHertz(files, "base_frequency");
}

std::optional<uint64_t> ReadMaxFrequencyHz(const HostFiles& files) {
  return ReadKilohertzAsHertz(files, "cpuinfo_max_freq");
}

}  // namespace qo::machine
