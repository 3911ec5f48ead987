// SPDX-License-Identifier: MIT
// The processor count and the processor clock as the kernel reports them, read afresh at
// every call.
#include <cstdint>

#include "frame/cpu_family.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "processor/cpu_description.h"
#include "quorvane.h"

using namespace qvn::frame;

namespace {

constexpr uint64_t kLargestCPUSpeedInHz = 0xFFFFFFFFu;

uint64_t ReadFrequency(const char* name) {
  uint64_t hz = 0;
  if (!SysctlByName(name, &hz, sizeof hz)) return 0;
  return hz;
}

}  // namespace

namespace qvn::processor {

uint64_t WideCPUSpeedInHz() {
  // The nominal clock counts only when the highest cannot be read or reads 0; reading a
  // kernel variable changes nothing, so it is read only then.
  const uint64_t highest = ReadFrequency("hw.cpufrequency_max");
  return highest != 0 ? highest : ReadFrequency("hw.cpufrequency");
}

}  // namespace qvn::processor

extern "C" QVN_EXPORT uint32_t QVN_NumberOfCPUs(void) {
  return Guarded<uint32_t>(1, [] {
    // The special families' kernels count packages differently: the host basic information
    // gives their processor count instead of "hw.packages".
    const std::optional<uint32_t> family = ReadCPUFamily();
    if (family && IsSpecialCPUFamily(*family)) {
      uint32_t physical = 0;
      return HostPhysicalCPUCount(&physical) ? physical : uint32_t{1};
    }
    int32_t packages = 0;
    if (!SysctlByName("hw.packages", &packages, sizeof packages)) return uint32_t{1};
    return static_cast<uint32_t>(packages);
  });
}

extern "C" QVN_EXPORT uint32_t QVN_CPUSpeedInHz(void) {
  return Guarded<uint32_t>(0, [] {
    const uint64_t hz = qvn::processor::WideCPUSpeedInHz();
    return static_cast<uint32_t>(hz >= kLargestCPUSpeedInHz ? kLargestCPUSpeedInHz : hz);
  });
}
