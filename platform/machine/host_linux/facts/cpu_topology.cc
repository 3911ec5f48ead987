// SPDX-License-Identifier: MIT
// Processor packages and cores from sys/devices/system/cpu/cpuN/topology. One processor's
// sibling list ("0-3,8-11") names every processor of its package (or core), so only one
// processor of each is read: a call costs a file per package, not one per processor.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/sources/cpu_list.h"

namespace qo::machine {
namespace {

constexpr std::string_view kCPUDirectory = "sys/devices/system/cpu";

std::optional<uint32_t> CPUNumber(const std::string& name) {
  if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0) return std::nullopt;
  if (name.find_first_not_of("0123456789", 3) != std::string::npos) return std::nullopt;
  std::optional<uint64_t> number = ParseUnsigned(std::string_view(name).substr(3));
  if (!number || *number > kLastCPUNumber) return std::nullopt;
  return static_cast<uint32_t>(*number);
}

// Counts the groups (packages or cores) the processors form. A processor already named by an
// earlier sibling list is skipped; one without a list is told apart by its id instead.
class GroupCount {
 public:
  GroupCount(const HostFiles& files, std::vector<const char*> lists)
      : files_(files), lists_(std::move(lists)) {}

  // Returns false when the processor has no topology (it is offline).
  template <class ReadId>
  bool Add(uint32_t cpu, const std::string& topology, ReadId read_id) {
    if (covered_.Contains(cpu)) return true;
    for (const char* list : lists_) {
      std::optional<std::string> text = files_.Read(topology + list, kQoFileSysfsValue);
      if (!text) continue;
      std::optional<CPUSet> siblings = CPUSet::Parse(*text);
      if (!siblings || !siblings->Contains(cpu)) break;
      covered_.Add(*siblings);
      ++listed_;
      return true;
    }
    std::optional<std::pair<uint64_t, uint64_t>> id = read_id();
    if (!id) return false;
    ids_.insert(*id);
    return true;
  }
  uint32_t count() const { return static_cast<uint32_t>(listed_ + ids_.size()); }

 private:
  const HostFiles& files_;
  std::vector<const char*> lists_;
  CPUSet covered_;
  std::set<std::pair<uint64_t, uint64_t>> ids_;
  size_t listed_ = 0;
};

}  // namespace

std::optional<CPUTopology> ReadCPUTopology(const HostFiles& files) {
  GroupCount packages(files, {"package_cpus_list", "core_siblings_list"});
  GroupCount cores(files, {"core_cpus_list", "thread_siblings_list"});
  std::optional<bool> described_by_device_tree;  // asked of the first processor only
  for (const std::string& name : files.List(kCPUDirectory)) {
    std::optional<uint32_t> cpu = CPUNumber(name);
    if (!cpu) continue;
    std::string folder = std::string(kCPUDirectory) + "/" + name + "/";
    std::string topology = folder + "topology/";
    auto package_id = [&]() -> std::optional<std::pair<uint64_t, uint64_t>> {
      std::optional<uint64_t> package = files.ReadUnsigned(topology + "physical_package_id");
      if (!package) return std::nullopt;
      return std::make_pair(*package, uint64_t{0});
    };
    // An offline processor has no topology; it is not counted.
    if (!packages.Add(*cpu, topology, package_id)) continue;
    if (!described_by_device_tree) described_by_device_tree = files.Exists(folder + "of_node");
    cores.Add(*cpu, topology, [&]() -> std::optional<std::pair<uint64_t, uint64_t>> {
      std::optional<std::pair<uint64_t, uint64_t>> package = package_id();
      std::optional<uint64_t> core = files.ReadUnsigned(topology + "core_id");
      if (!package || !core) return std::nullopt;
      return std::make_pair(package->first, *core);
    });
  }
  if (packages.count() == 0) return std::nullopt;
  // Where the device tree describes the processors, the kernel numbers their clusters as
  // packages (a phone chip's three core types become three "packages"); such a system is one
  // chip, as lscpu counts it.
  uint32_t package_count = described_by_device_tree.value_or(false) ? 1 : packages.count();
  return CPUTopology{package_count, cores.count()};
}

std::vector<uint32_t> ListCPUNumbers(const HostFiles& files) {
  std::vector<uint32_t> numbers;
  for (const std::string& name : files.List(kCPUDirectory)) {
    if (std::optional<uint32_t> cpu = CPUNumber(name)) numbers.push_back(*cpu);
  }
  return numbers;
}

std::optional<std::string> ReadOnlineCPUList(const HostFiles& files) {
  return files.Read(std::string(kCPUDirectory) + "/online", kQoFileSysfsValue);
}

std::optional<uint32_t> ReadOnlineCPUCount(const HostFiles& files) {
  std::optional<std::string> text = ReadOnlineCPUList(files);
  if (!text) return std::nullopt;
  std::optional<CPUSet> online = CPUSet::Parse(*text);
  if (!online) return std::nullopt;
  return online->Count();
}

}  // namespace qo::machine
