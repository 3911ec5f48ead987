// Processor packages and cores from sys/devices/system/cpu/cpuN/topology.
#include <set>
#include <string>
#include <utility>

#include "machine/host_linux/host_facts.h"

namespace qo::machine {
namespace {

bool IsCPUDirectory(const std::string& name) {
  if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0) return false;
  return name.find_first_not_of("0123456789", 3) == std::string::npos;
}

}  // namespace

std::optional<CPUTopology> ReadCPUTopology(const HostFiles& files, bool with_cores) {
  std::set<uint64_t> packages;
  std::set<std::pair<uint64_t, uint64_t>> cores;
  for (const std::string& name : files.List("sys/devices/system/cpu")) {
    if (!IsCPUDirectory(name)) continue;
    std::string topology = "sys/devices/system/cpu/" + name + "/topology/";
    // An offline processor has no topology; it is not counted.
    std::optional<uint64_t> package = files.ReadUnsigned(topology + "physical_package_id");
    if (!package) continue;
    packages.insert(*package);
    if (with_cores) {
      std::optional<uint64_t> core = files.ReadUnsigned(topology + "core_id");
      if (core) cores.emplace(*package, *core);
    }
  }
  if (packages.empty()) return std::nullopt;
  return CPUTopology{static_cast<uint32_t>(packages.size()), static_cast<uint32_t>(cores.size())};
}

}  // namespace qo::machine
