// The processor count and the processor clock as the kernel reports them, read afresh at
// every call.
#include <cstdint>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "quorvane.h"

using namespace qvn;

namespace {

// Processor families whose kernel counts packages differently: their processor count comes
// from the host basic information instead of "hw.packages".
constexpr uint32_t kHostCountedCPUFamilies[] = {0xCEE41549u, 0x77C184AEu, 0xED76D8AAu};

constexpr uint64_t kLargestCPUSpeedInHz = 0xFFFFFFFFu;

bool IsHostCountedFamily(uint32_t family) {
  for (uint32_t counted : kHostCountedCPUFamilies) {
    if (family == counted) return true;
  }
  return false;
}

uint64_t ReadFrequency(const char* name) {
  uint64_t hz = 0;
  if (!SysctlByName(name, &hz, sizeof hz)) return 0;
  return hz;
}

}  // namespace

extern "C" QVN_EXPORT uint32_t QVN_NumberOfCPUs(void) {
  return Guarded<uint32_t>(1, [] {
    uint32_t family = 0;
    if (SysctlByName("hw.cpufamily", &family, sizeof family) && IsHostCountedFamily(family)) {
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
    const uint64_t nominal = ReadFrequency("hw.cpufrequency");
    const uint64_t highest = ReadFrequency("hw.cpufrequency_max");
    const uint64_t hz = highest != 0 ? highest : nominal;
    return static_cast<uint32_t>(hz >= kLargestCPUSpeedInHz ? kLargestCPUSpeedInHz : hz);
  });
}
