// SPDX-License-Identifier: MIT
// The processor's rated clock: the speed its maker sells it at, which is neither the momentary
// clock (it changes from moment to moment) nor a boost figure (reached briefly, by some cores).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "machine/host_linux/facts/cpu_frequency.h"
#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/facts/processor_brand.h"
#include "machine/host_linux/sources/cpuid.h"

namespace qo::machine {
namespace {

constexpr uint64_t kMaxMegahertz = 1000000;

std::string CPUFolder(uint32_t cpu) {
  return "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/";
}

std::optional<uint64_t> Scaled(std::optional<uint64_t> value, uint64_t scale) {
  if (!value || *value == 0 || *value > kMaxMegahertz * 1000000 / scale) return std::nullopt;
  return *value * scale;
}

// The highest of one per-processor file over every processor, in hertz (`scale` hertz a unit).
std::optional<uint64_t> HighestOverProcessors(const HostFiles& files,
                                              const std::vector<uint32_t>& cpus, const char* file,
                                              uint64_t scale) {
  std::optional<uint64_t> highest;
  for (uint32_t cpu : cpus) {
    std::optional<uint64_t> hz = Scaled(files.ReadUnsigned(CPUFolder(cpu) + file), scale);
    if (hz && (!highest || *hz > *highest)) highest = hz;
  }
  return highest;
}

// Whether any processor may have cpufreq files. Each processor's cpufreq folder is a link to
// one of the policy folders of sys/devices/system/cpu/cpufreq: where that folder exists and
// holds no policy, no processor has one, and the per-processor files are not tried.
bool MayHaveCPUFreq(const HostFiles& files) {
  constexpr std::string_view kPolicies = "sys/devices/system/cpu/cpufreq";
  if (!files.Exists(kPolicies)) return true;
  const std::vector<std::string> names = files.List(kPolicies);
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return name.rfind("policy", 0) == 0; });
}

// "2450.000", "3000.000000MHz" megahertz as hertz, whole megahertz.
std::optional<uint64_t> MegahertzText(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  std::string_view number = *text;
  if (number.size() > 3 && number.substr(number.size() - 3) == "MHz") {
    number.remove_suffix(3);
  }
  return Scaled(ParseUnsigned(number.substr(0, number.find('.'))), 1000000);
}

// SPARC's "Cpu0ClkTck : 000000001dcd6500": the clock in hertz, hexadecimal.
std::optional<uint64_t> SparcClockHz(const std::string* text) {
  if (text == nullptr || text->empty() || text->size() > 16) return std::nullopt;
  uint64_t hz = 0;
  for (char c : *text) {
    int digit = common::HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    hz = hz * 16 + static_cast<uint64_t>(digit);
  }
  return Scaled(hz, 1);
}

// The rated clock some architectures' cpuinfo states.
std::optional<uint64_t> CPUInfoRatedHz(const CPUInfo& info, Architecture architecture) {
  switch (architecture) {
    case Architecture::kPower: return MegahertzText(info.First("clock"));
    case Architecture::kS390: return MegahertzText(info.First("cpu MHz static"));
    case Architecture::kLoongArch: return MegahertzText(info.First("CPU MHz"));
    case Architecture::kSparc: return SparcClockHz(info.First("Cpu0ClkTck"));
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<uint64_t> ProcessorMaxHz(const HostFiles& files, uint32_t cpu) {
  return Scaled(files.ReadUnsigned(CPUFolder(cpu) + "cpufreq/cpuinfo_max_freq"), 1000);
}

std::optional<uint64_t> ReadRatedClockHz(const HostFiles& files, const CPUInfo& info,
                                         Architecture architecture,
                                         const std::optional<std::string>& brand) {
  if (brand) {
    if (std::optional<uint64_t> hz = NominalHzFromBrand(*brand)) return hz;
  }
  const std::vector<uint32_t> cpus = ListCPUNumbers(files);
  const std::vector<uint32_t> cpufreq_cpus = MayHaveCPUFreq(files) ? cpus : std::vector<uint32_t>{};
  // intel_pstate's base frequency (its maximum is the turbo), ACPI's nominal frequency (in
  // megahertz; amd-pstate's maximum is the boost); on a hybrid chip the fastest cores' figure.
  if (auto hz = HighestOverProcessors(files, cpufreq_cpus, "cpufreq/base_frequency", 1000)) {
    return hz;
  }
  if (auto hz = HighestOverProcessors(files, cpus, "acpi_cppc/nominal_freq", 1000000)) return hz;
  if (std::optional<uint64_t> hz = ReadCPUIDBaseHz(files)) return hz;
  if (std::optional<uint64_t> hz = CPUInfoRatedHz(info, architecture)) return hz;
  // Otherwise cpufreq's maximum, the highest of any processor: a chip's first processor may
  // well be one of its slowest.
  return HighestOverProcessors(files, cpufreq_cpus, "cpufreq/cpuinfo_max_freq", 1000);
}

std::optional<uint64_t> MomentaryClockHz(const CPUInfo& info) {
  return MegahertzText(info.First("cpu MHz"));
}

}  // namespace qo::machine
